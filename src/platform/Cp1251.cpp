/*
 * Converts between QString and Windows-1251 bytes through iconv, by way of UTF-16LE. encode hands
 * the string's UTF-16 code units to a fresh Converter; decode converts the bytes to UTF-16 and
 * wraps the result as a QString. run feeds iconv through a fixed buffer and puts the replacement
 * in place of each unit it cannot convert.
 */
#include "platform/Cp1251.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace Cp1251 {

namespace {

// iconv keeps state per conversion; a fresh descriptor per call keeps the functions reentrant.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != iconv_t(-1))
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts whole input; an input sequence that cannot be converted yields `replacement`.
    QByteArray run(const QByteArray &input, std::size_t unitSize, const QByteArray &replacement)
    {
        QByteArray out;
        // A descriptor that failed to open gives an empty result rather than an error.
        if (cd_ == iconv_t(-1))
            return out;
        out.reserve(input.size() * 2);
        char *in = const_cast<char *>(input.constData());
        std::size_t inLeft = std::size_t(input.size());
        char buffer[4096];
        while (inLeft > 0) {
            char *outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, qsizetype(sizeof buffer - outLeft));
            // E2BIG only means the buffer filled. Any other failure appends the replacement and
            // skips one input unit: two bytes for UTF-16, one for a byte.
            if (rc == std::size_t(-1) && errno != E2BIG) {
                out.append(replacement);
                const std::size_t skip = std::min(unitSize, inLeft);
                in += skip;
                inLeft -= skip;
                // Resets the conversion state so the next unit starts afresh.
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

} // namespace

QByteArray encode(const QString &text)
{
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return Converter("CP1251", "UTF-16LE").run(utf16, 2, "?");
}

QString decode(const QByteArray &bytes)
{
    const QByteArray utf16 = Converter("UTF-16LE", "CP1251").run(bytes, 1, QByteArray("\xFD\xFF", 2));
    return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

} // namespace Cp1251
