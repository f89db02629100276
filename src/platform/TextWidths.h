#pragma once

#include <QFont>
#include <QString>

// Text widths as QFontMetrics::horizontalAdvance gives them. Laying a text out is costly and
// the same texts are measured again whenever pages are built anew: each width is measured
// once per font and kept.
namespace TextWidths {

int of(const QString &text, const QFont &font);

} // namespace TextWidths
