#pragma once

#include <QFont>

// The pages were laid out in Tahoma: that font at a size in points.
inline QFont Tahoma(int points, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}
