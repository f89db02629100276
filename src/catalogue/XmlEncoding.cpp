#include "catalogue/XmlEncoding.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace XmlEncoding {

namespace {

// How the parser reads a file until its declaration names an encoding, told by the first four
// bytes as the parser tells it (and only when the file has four).
struct Start {
    enum Kind {
        Bytes,  // UTF-8 or a code page: one byte a unit, ASCII as it is
        Utf16,  // by its byte order mark, or by "<?" written in it
        Utf32,  // by its byte order mark, or by "<" written in it
        Ebcdic, // by "<?xm" written in it
    };
    Kind kind = Bytes;
    qsizetype offset = 0; // the byte order mark
    int width = 1;        // bytes a unit; 0 for a byte order the declaration is not read in
    bool bigEndian = false;
};

// The first bytes the parser tells encodings by, in the order it tries them.
struct Signature {
    QByteArrayView bytes;
    Start start;
};

const Signature Signatures[] = {
    {QByteArrayView("\0\0\0<", 4), {Start::Utf32, 0, 4, true}},
    {QByteArrayView("<\0\0\0", 4), {Start::Utf32, 0, 4, false}},
    {QByteArrayView("\0\0<\0", 4), {Start::Utf32, 0, 0, false}},
    {QByteArrayView("\0<\0\0", 4), {Start::Utf32, 0, 0, false}},
    // The byte order marks of UTF-32 stop the parser at once (a zero character); they are named
    // here all the same, as the encoding the file is in.
    {QByteArrayView("\0\0\xFE\xFF", 4), {Start::Utf32, 4, 4, true}},
    {QByteArrayView("\xFF\xFE\0\0", 4), {Start::Utf32, 4, 4, false}},
    {QByteArrayView("\x4C\x6F\xA7\x94", 4), {Start::Ebcdic, 0, 0, false}},
    {QByteArrayView("<\0?\0", 4), {Start::Utf16, 0, 2, false}},
    {QByteArrayView("\0<\0?", 4), {Start::Utf16, 0, 2, true}},
    {QByteArrayView("\xEF\xBB\xBF", 3), {Start::Bytes, 3, 1, false}},
    {QByteArrayView("\xFE\xFF", 2), {Start::Utf16, 2, 2, true}},
    {QByteArrayView("\xFF\xFE", 2), {Start::Utf16, 2, 2, false}},
};

Start startOf(const QByteArray &bytes)
{
    if (bytes.size() >= 4)
        for (const Signature &signature : Signatures)
            if (bytes.startsWith(signature.bytes))
                return signature.start;
    return {};
}

// What iconv makes of some bytes.
struct Decoded {
    enum Outcome {
        Text,       // the characters below
        Invalid,    // bytes no character is written as: the parser stops there
        Incomplete, // the start of a character of several units
    };
    Outcome outcome = Invalid;
    std::u32string text;
};

// A decoder from one encoding, as the parser finds it by the declared name (as written, else
// in upper case); every decode starts afresh.
class Decoder {
public:
    explicit Decoder(const QString &encoding)
    {
        cd_ = iconv_open("UTF-32LE", encoding.toLatin1().constData());
        if (cd_ == iconv_t(-1))
            cd_ = iconv_open("UTF-32LE", encoding.toUpper().toLatin1().constData());
    }
    ~Decoder()
    {
        if (isOpen())
            iconv_close(cd_);
    }
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    bool isOpen() const { return cd_ != iconv_t(-1); }

    Decoded decode(QByteArrayView bytes) const
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::u32string text(std::size_t(bytes.size()) + 4, U'\0');
        char *in = const_cast<char *>(bytes.data());
        std::size_t inLeft = std::size_t(bytes.size());
        char *out = reinterpret_cast<char *>(text.data());
        std::size_t outLeft = text.size() * sizeof(char32_t);
        if (iconv(cd_, &in, &inLeft, &out, &outLeft) == std::size_t(-1))
            return {errno == EINVAL ? Decoded::Incomplete : Decoded::Invalid, {}};
        // What a stateful encoding still holds comes out at the end.
        if (iconv(cd_, nullptr, nullptr, &out, &outLeft) == std::size_t(-1))
            return {Decoded::Incomplete, {}};
        text.resize(text.size() - outLeft / sizeof(char32_t));
        return {Decoded::Text, text};
    }

private:
    iconv_t cd_;
};

// Unit `index` of the file as read from its start.
char32_t unitAt(const QByteArray &bytes, const Start &start, qsizetype index)
{
    const qsizetype at = start.offset + index * start.width;
    char32_t unit = 0;
    for (int i = 0; i < start.width; ++i) {
        const int byte = start.bigEndian ? i : start.width - 1 - i;
        unit = unit << 8 | uchar(bytes[at + byte]);
    }
    return unit;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The XML declaration as the parser takes it, in the encoding the file starts in: from its
// "<?xml" to the first ">", where the parser has read all it takes from the declaration.
// Empty when the file does not begin with one (only one there makes the parser switch).
QString declarationOf(const QByteArray &bytes, const Start &start)
{
    QString declaration;
    if (start.kind == Start::Ebcdic) {
        const qsizetype end = bytes.indexOf('\x6E'); // ">" in EBCDIC
        const Decoded decoded =
            end < 0 ? Decoded{} : Decoder(QStringLiteral("IBM037")).decode(QByteArrayView(bytes).first(end + 1));
        if (decoded.outcome == Decoded::Text)
            declaration = QString::fromUcs4(decoded.text.data(), qsizetype(decoded.text.size()));
    } else if (start.width > 0) {
        const qsizetype units = (bytes.size() - start.offset) / start.width;
        for (qsizetype index = 0; index < units; ++index) {
            const char32_t unit = unitAt(bytes, start, index);
            // Only ASCII matters here: anything else stands as a character no name holds.
            declaration += unit < 0x80 ? QChar(char16_t(unit)) : QChar(u'\uFFFD');
            if (unit == U'>' || (index == 5 && !declaration.startsWith(QLatin1String("<?xml"))))
                break;
        }
    }
    return declaration.size() > 5 && declaration.startsWith(QLatin1String("<?xml")) && isBlank(declaration[5])
               ? declaration
               : QString();
}

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The encoding the declaration names, read as the parser reads it: "encoding", blanks, "=",
// blanks, then a name of letters, digits, ".", "_" and "-" that starts with a letter, between
// quotes. Anything else names none, and the parser switches to none. The first "encoding" is
// taken wherever it stands: the parser's stands first, and one that the parser would not take
// only makes the file refused, which its declaration is not well-formed for anyway.
std::optional<QString> declaredEncoding(const QString &declaration)
{
    const qsizetype size = declaration.size();
    qsizetype at = declaration.indexOf(QLatin1String("encoding"));
    if (at < 0)
        return std::nullopt;
    at += 8;
    while (at < size && isBlank(declaration[at]))
        ++at;
    if (at >= size || declaration[at] != u'=')
        return std::nullopt;
    ++at;
    while (at < size && isBlank(declaration[at]))
        ++at;
    if (at >= size || (declaration[at] != u'"' && declaration[at] != u'\''))
        return std::nullopt;
    const QChar quote = declaration[at++];
    const qsizetype begin = at;
    if (at < size && isLetter(declaration[at]))
        while (at < size && (isLetter(declaration[at]) || declaration[at].isDigit() || declaration[at] == u'.' ||
                             declaration[at] == u'_' || declaration[at] == u'-'))
            ++at;
    if (at == begin || at >= size || declaration[at] != quote)
        return std::nullopt;
    return declaration.mid(begin, at - begin);
}

// Whether the parser keeps reading as it started when the declaration names `name`: it reads
// "UTF-8" and "UTF-16" as it has detected them, and UTF-16 of the byte order it reads already
// with the decoder it has.
bool keepsItsStart(const QString &name, const Start &start)
{
    for (const char *kept : {"UTF-8", "UTF8", "UTF-16", "UTF16"})
        if (name.compare(QLatin1String(kept), Qt::CaseInsensitive) == 0)
            return true;
    return start.kind == Start::Utf16 &&
           name.compare(QLatin1String(start.bigEndian ? "UTF-16BE" : "UTF-16LE"), Qt::CaseInsensitive) == 0;
}

// Whether the parser, switched to `name`, reads every unit the scanner reads as the scanner
// does: each ASCII unit alone as that character (the markup is made of them), and in a file of
// single bytes each other byte as one character beyond ASCII, or as no character at all, where
// the parse stops. An encoding of several bytes a character, or with shifts of state, fails.
bool readsAsTheScanner(const QString &name, const Start &start)
{
    const Decoder decoder(name);
    if (!decoder.isOpen())
        return false;
    const int units = start.width == 1 ? 0x100 : 0x80;
    for (int unit = 0; unit < units; ++unit) {
        QByteArray written(start.width, '\0');
        written[start.bigEndian ? start.width - 1 : 0] = char(unit);
        const Decoded decoded = decoder.decode(written);
        if (unit < 0x80
                ? decoded.outcome != Decoded::Text || decoded.text != std::u32string(1, char32_t(unit))
                : decoded.outcome == Decoded::Incomplete ||
                      (decoded.outcome == Decoded::Text && (decoded.text.size() != 1 || decoded.text.front() < 0x80)))
            return false;
    }
    return true;
}

QString refusal(const QString &what)
{
    return what + QStringLiteral(", а читаются только файлы в UTF-8, UTF-16 и однобайтовых кодировках, где "
                                 "символы ASCII записаны как есть (windows-1251, KOI8-R и подобных)");
}

} // namespace

std::optional<QString> unscannable(const QByteArray &bytes)
{
    const Start start = startOf(bytes);
    const std::optional<QString> declared = declaredEncoding(declarationOf(bytes, start));
    if (start.kind == Start::Utf32 || start.kind == Start::Ebcdic) {
        const QString name = start.kind == Start::Utf32 ? QStringLiteral("UTF-32") : QStringLiteral("EBCDIC");
        return refusal(QStringLiteral("файл в кодировке %1").arg(name) +
                       (declared ? QStringLiteral(" (объявлена «%1»)").arg(*declared) : QString()));
    }
    if (!declared || keepsItsStart(*declared, start) || readsAsTheScanner(*declared, start))
        return std::nullopt;
    return refusal(QStringLiteral("файл объявляет кодировку «%1»").arg(*declared));
}

} // namespace XmlEncoding
