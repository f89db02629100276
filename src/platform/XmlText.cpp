/*
 * Copies the text one UTF-16 unit at a time, keeping only what XML 1.0 allows.
 */
#include "platform/XmlText.h"

namespace {

bool allowedInXml(char16_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
}

} // namespace

QString XmlText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A well-formed surrogate pair is copied whole and its low half skipped; a lone half of
        // either kind is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
        } else if (!c.isSurrogate() && allowedInXml(c.unicode())) {
            kept += c;
        }
    }
    return kept;
}
