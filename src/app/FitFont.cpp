/*
 * Shrinks a font one pixel at a time until the text fits the width, or stops at the smallest size.
 */
#include "app/FitFont.h"

#include <QFontMetrics>

namespace {

constexpr int SmallestPixelSize = 7;

} // namespace

QFont FitFont(QFont font, const QString &text, int width)
{
    // A font sized in points has no pixel size, so its line height in pixels becomes the starting
    // size.
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontMetrics(font).height());
    while (font.pixelSize() > SmallestPixelSize && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}
