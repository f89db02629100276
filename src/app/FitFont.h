#pragma once

#include <QFont>
#include <QString>

// Windows were laid out for fonts that a system may lack, and a wider face may stand in: the
// font shrinks, down to 7 pixels, until `text` is no wider than `width`.
QFont FitFont(QFont font, const QString &text, int width);
