#include "platform/TextWidths.h"

#include <QFontMetrics>
#include <QHash>

namespace TextWidths {

int of(const QString &text, const QFont &font)
{
    // Enough for the captions of every table of a large catalogue.
    constexpr qsizetype MostKept = 8192;
    static QFont keptFont;
    static QHash<QString, int> kept;
    if (font != keptFont || kept.size() >= MostKept) {
        kept.clear();
        keptFont = font;
    }
    if (const auto found = kept.constFind(text); found != kept.constEnd())
        return *found;
    const int width = QFontMetrics(font).horizontalAdvance(text);
    kept.insert(text, width);
    return width;
}

} // namespace TextWidths
