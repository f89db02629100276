/*
 * Finds the start tags of an XML file and their attribute values by position in the raw bytes,
 * without decoding the text. The private constructor reads the first bytes once to set the unit
 * width, byte order and byte order mark offset; every later read goes through those fields. scan
 * walks from each "<" and skips comments, CDATA, declarations, instructions and end tags. For each
 * start tag it calls back with the count of "=" outside quotes. The public constructor keeps the
 * tag positions for hasName and attributeValue, crowdedTag reuses the walk to report an over-full
 * tag, and replaced maps unit positions back to byte offsets to rebuild the file.
 */
#include "catalogue/XmlSource.h"

#include <algorithm>
#include <cstring>

namespace {

bool isBlank(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// The && keeps scan from running on an unread encoding, which leaves tags_ empty and readable_
// false. A start tag that breaks off unclosed is still recorded, but readable_ is then false.
XmlSource::XmlSource(QByteArray bytes) : XmlSource(std::move(bytes), Unscanned{})
{
    readable_ = encodingKnown_ && scan([this](qsizetype tag, qsizetype) {
                    tags_.push_back(tag);
                    return true;
                });
}

// The callback returns false once crowded is set, so the walk stops at the first tag over the
// limit. scan's result is ignored, so a tag found before the markup breaks off is still reported.
// With most 2, <a x="1" y="2" z="3"> counts 3 and is reported, while <a b="x=y"> counts 1.
std::optional<XmlSource::CrowdedTag> XmlSource::crowdedTag(const QByteArray &bytes, qsizetype most)
{
    const XmlSource source(bytes, Unscanned{});
    std::optional<CrowdedTag> crowded;
    if (source.encodingKnown_)
        source.scan([&](qsizetype tag, qsizetype equalSigns) {
            if (equalSigns > most)
                crowded = CrowdedTag{source.nameAt(tag), source.lineAt(tag)};
            return !crowded;
        });
    return crowded;
}

XmlSource::XmlSource(QByteArray bytes, Unscanned) : bytes_(std::move(bytes))
{
    // UTF-32 (a zero pair among the first four bytes) is not read; UTF-16 is told by its byte
    // order mark or, without one, by the zero byte beside the first "<".
    const bool utf32 = bytes_.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) ||
                       bytes_.startsWith(QByteArrayView("\0\0", 2)) || bytes_.startsWith(QByteArrayView("<\0\0\0", 4));
    if (utf32)
        return;
    // FF FE or FE FF is a byte order mark: the text starts two bytes in, and FE first means
    // big-endian. Without a mark, a "<" beside a zero byte means UTF-16, big-endian when the zero
    // comes first. Anything else is read one byte per unit.
    if (bytes_.startsWith("\xFF\xFE") || bytes_.startsWith("\xFE\xFF")) {
        width_ = 2;
        offset_ = 2;
        bigEndian_ = bytes_[0] == '\xFE';
    } else if (bytes_.startsWith(QByteArrayView("<\0", 2)) || bytes_.startsWith(QByteArrayView("\0<", 2))) {
        width_ = 2;
        bigEndian_ = bytes_[0] == '\0';
    }
    // The division rounds down, so an odd trailing byte of UTF-16 is never read and at never
    // indexes past the end.
    units_ = (bytes_.size() - offset_) / width_;
    encodingKnown_ = true;
}

char16_t XmlSource::at(qsizetype unit) const
{
    const qsizetype byte = offset_ + unit * width_;
    if (width_ == 1)
        return char16_t(uchar(bytes_[byte]));
    const auto high = uchar(bytes_[byte + (bigEndian_ ? 0 : 1)]);
    const auto low = uchar(bytes_[byte + (bigEndian_ ? 1 : 0)]);
    return char16_t(high << 8 | low);
}

// The first unit at or after `from` that is `c`, or -1.
qsizetype XmlSource::find(char16_t c, qsizetype from) const
{
    if (width_ == 1) {
        const char *start = bytes_.constData() + offset_;
        const void *found = from < units_ ? std::memchr(start + from, int(c), std::size_t(units_ - from)) : nullptr;
        return found ? static_cast<const char *>(found) - start : -1;
    }
    for (qsizetype unit = from; unit < units_; ++unit)
        if (at(unit) == c)
            return unit;
    return -1;
}

bool XmlSource::startsWith(qsizetype unit, QByteArrayView text) const
{
    if (unit + text.size() > units_)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (at(unit + i) != char16_t(uchar(text[i])))
            return false;
    return true;
}

// The unit after the first `text` at or after `from`, or -1.
qsizetype XmlSource::after(QByteArrayView text, qsizetype from) const
{
    // Each candidate is the next unit equal to the text's first character. An unterminated comment
    // or section runs find out to -1.
    for (qsizetype unit = find(char16_t(text[0]), from); unit >= 0; unit = find(char16_t(text[0]), unit + 1))
        if (startsWith(unit, text))
            return unit + text.size();
    return -1;
}

// The unit after the quote that closes the one at `quote`, or -1.
qsizetype XmlSource::afterQuoted(qsizetype quote) const
{
    const qsizetype closing = find(at(quote), quote + 1);
    return closing < 0 ? -1 : closing + 1;
}

// A "<!" declaration (the document type, with its internal subset) from just after "<!".
qsizetype XmlSource::afterDeclaration(qsizetype from) const
{
    // depth counts the open "[" of an internal subset, so a ">" inside it does not end the
    // declaration; comments and instructions are skipped only there. <!DOCTYPE r [<!ENTITY e
    // "x>">]> ends at its last ">". A -1 from any skip ends the loop through unit >= 0.
    int depth = 0;
    for (qsizetype unit = from; unit >= 0 && unit < units_;) {
        const char16_t c = at(unit);
        if (c == '"' || c == '\'') {
            unit = afterQuoted(unit);
        } else if (depth > 0 && startsWith(unit, "<!--")) {
            unit = after("-->", unit + 4);
        } else if (depth > 0 && startsWith(unit, "<?")) {
            unit = after("?>", unit + 2);
        } else {
            if (c == '[')
                ++depth;
            else if (c == ']')
                --depth;
            else if (c == '>' && depth == 0)
                return unit + 1;
            ++unit;
        }
    }
    return -1;
}

qsizetype XmlSource::afterTag(qsizetype from, qsizetype *equalSigns) const
{
    // Every tag of a file passes here before it is parsed: 8-bit text is read straight from its
    // bytes.
    if (width_ == 1) {
        const char *start = bytes_.constData() + offset_;
        for (const char *c = start + from, *end = start + units_; c < end; ++c) {
            if (*c == '"' || *c == '\'') {
                // memchr looks from after the opening quote to the end for the same quote
                // character. c then points at the closing quote, and the loop's ++c steps past it,
                // so "=" inside values is never counted.
                c = static_cast<const char *>(std::memchr(c + 1, *c, std::size_t(end - c - 1)));
                if (!c)
                    return -1;
            } else if (*c == '>') {
                return c + 1 - start;
            } else if (*c == '=' && equalSigns) {
                ++*equalSigns;
            }
        }
        return -1;
    }
    for (qsizetype unit = from; unit >= 0 && unit < units_;) {
        const char16_t c = at(unit);
        if (c == '"' || c == '\'') {
            unit = afterQuoted(unit);
        } else if (c == '>') {
            return unit + 1;
        } else {
            if (c == '=' && equalSigns)
                ++*equalSigns;
            ++unit;
        }
    }
    return -1;
}

qsizetype XmlSource::skipBlanks(qsizetype from) const
{
    while (from < units_ && isBlank(at(from)))
        ++from;
    return from;
}

qsizetype XmlSource::endOfName(qsizetype from) const
{
    // A name ends at whitespace, "=", ">" or "/", so <a/> gives the name a and an attribute name
    // stops before its "=".
    while (from < units_ && !isBlank(at(from)) && at(from) != '=' && at(from) != '>' && at(from) != '/')
        ++from;
    return from;
}

bool XmlSource::namedAs(qsizetype from, qsizetype end, QByteArrayView name) const
{
    return end - from == name.size() && startsWith(from, name);
}

template <class EachTag> bool XmlSource::scan(EachTag eachTag) const
{
    // Each search for the next "<" starts where the previous construct ended, so text inside
    // comments, CDATA, declarations and instructions is never taken for markup. A -1 from any skip
    // means the markup broke off, and the scan answers false; it answers true once no "<" remains.
    for (qsizetype unit = find('<', 0); unit >= 0; unit = find('<', unit)) {
        if (startsWith(unit, "<!--")) {
            unit = after("-->", unit + 4);
        } else if (startsWith(unit, "<![CDATA[")) {
            unit = after("]]>", unit + 9);
        } else if (startsWith(unit, "<!")) {
            unit = afterDeclaration(unit + 2);
        } else if (startsWith(unit, "<?")) {
            unit = after("?>", unit + 2);
        } else if (startsWith(unit, "</")) {
            unit = afterTag(unit + 2);
        } else {
            const qsizetype tag = unit;
            qsizetype equalSigns = 0;
            unit = afterTag(unit + 1, &equalSigns);
            if (!eachTag(tag, equalSigns))
                return false;
        }
        if (unit < 0)
            return false;
    }
    return true;
}

QString XmlSource::nameAt(qsizetype tag) const
{
    // Enough to recognise it by; a name of megabytes is no name to show.
    constexpr qsizetype Shown = 100;
    const qsizetype from = tag + 1;
    const qsizetype end = std::min(endOfName(from), from + Shown);
    if (width_ == 1)
        return QString::fromUtf8(bytes_.constData() + offset_ + from, end - from);
    QString name;
    for (qsizetype unit = from; unit < end; ++unit)
        name += QChar(at(unit));
    return name;
}

qsizetype XmlSource::lineAt(qsizetype unit) const
{
    qsizetype line = 1;
    for (qsizetype next = find('\n', 0); next >= 0 && next < unit; next = find('\n', next + 1))
        ++line;
    return line;
}

bool XmlSource::hasName(qsizetype tag, QByteArrayView name) const
{
    // Here tag is an index into tags_, unlike the unit that nameAt and lineAt take.
    const qsizetype from = tags_[std::size_t(tag)] + 1;
    return namedAs(from, endOfName(from), name);
}

std::optional<XmlSource::Value> XmlSource::attributeValue(qsizetype tag, QByteArrayView name) const
{
    // Walks the attributes in order from the end of the element name. The walk gives none at ">",
    // at the "/" of an empty-element tag, at the end of the text, or at anything not shaped as
    // name, "=", quoted value. For <a id="7"> the quote is unit 6, so the value is {7, 8, '"'},
    // with end at the closing quote.
    qsizetype unit = endOfName(tags_[std::size_t(tag)] + 1);
    while (true) {
        unit = skipBlanks(unit);
        if (unit >= units_ || at(unit) == '>' || at(unit) == '/')
            return std::nullopt;
        const qsizetype nameEnd = endOfName(unit);
        const qsizetype equals = skipBlanks(nameEnd);
        if (nameEnd == unit || equals >= units_ || at(equals) != '=')
            return std::nullopt;
        const qsizetype quote = skipBlanks(equals + 1);
        if (quote >= units_ || (at(quote) != '"' && at(quote) != '\''))
            return std::nullopt;
        const qsizetype end = afterQuoted(quote);
        if (end < 0)
            return std::nullopt;
        if (namedAs(unit, nameEnd, name))
            return Value{quote + 1, end - 1, char(at(quote))};
        unit = end;
    }
}

QByteArray XmlSource::replaced(std::vector<Replacement> replacements) const
{
    // Sorting lets one forward pass copy the bytes between values. Units become byte positions
    // through offset_ and width_, and copying starts at byte 0, so a byte order mark is kept. In
    // UTF-16 each ASCII character is written beside a zero byte placed by the byte order: "5"
    // becomes 35 00 in little-endian.
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement &a, const Replacement &b) { return a.value.begin < b.value.begin; });
    QByteArray out;
    out.reserve(bytes_.size());
    qsizetype copied = 0;
    for (const Replacement &replacement : replacements) {
        const qsizetype begin = offset_ + replacement.value.begin * width_;
        out.append(bytes_.constData() + copied, begin - copied);
        for (char c : replacement.text) {
            if (width_ == 2 && bigEndian_)
                out.append('\0');
            out.append(c);
            if (width_ == 2 && !bigEndian_)
                out.append('\0');
        }
        copied = offset_ + replacement.value.end * width_;
    }
    out.append(bytes_.constData() + copied, bytes_.size() - copied);
    return out;
}
