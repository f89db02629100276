#include "platform/Numbers.h"

#include "platform/Exceptions.h"

#include <array>
#include <cmath>
#include <limits>

namespace Numbers {

namespace {

int digitValue(char16_t u)
{
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    u |= 0x20; // the lower case of an ASCII letter
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

char16_t unitAt(const QString &text, qsizetype pos)
{
    return text[pos].unicode();
}

// Every byte of a UTF-8 character beyond ASCII is 0x80 or above, and so never a digit, a sign
// or a blank: such a text reads as the QString it decodes to does.
char16_t unitAt(QByteArrayView text, qsizetype pos)
{
    return char16_t(uchar(text[pos]));
}

enum class Parsed { Integer, NotInteger, TooLarge };

// Leading blanks are skipped, trailing ones are not: the run-time's Val behaves so.
template <class Text> Parsed parseInteger(const Text &text, int32_t &value)
{
    qsizetype pos = 0;
    const auto at = [&text](qsizetype pos) { return unitAt(text, pos); };
    while (pos < text.size() && at(pos) == u' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (at(pos) == u'-' || at(pos) == u'+')) {
        negative = at(pos) == u'-';
        ++pos;
    }
    int base = 10;
    if (pos < text.size() && at(pos) == u'$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && at(pos) == u'0' && (at(pos + 1) == u'x' || at(pos + 1) == u'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= text.size())
        return Parsed::NotInteger;
    // Hexadecimal texts may spell the whole 32-bit pattern (FFFFFFFF is -1), decimal ones may not.
    const qint64 limit = base == 16 ? qint64(0xFFFFFFFF) : qint64(std::numeric_limits<int32_t>::max()) + 1;
    qint64 result = 0;
    // Digits past the limit are still read: only a text of digits throughout is an integer too
    // large rather than no integer at all.
    bool tooLarge = false;
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(at(pos));
        if (digit < 0 || digit >= base)
            return Parsed::NotInteger;
        if (!tooLarge) {
            result = result * base + digit;
            tooLarge = result > limit;
        }
    }
    if (tooLarge)
        return Parsed::TooLarge;
    if (base == 16) {
        value = negative ? int32_t(0u - uint32_t(result)) : int32_t(uint32_t(result));
        return Parsed::Integer;
    }
    if (negative)
        result = -result;
    if (result > std::numeric_limits<int32_t>::max())
        return Parsed::TooLarge;
    value = int32_t(result);
    return Parsed::Integer;
}

} // namespace

bool tryStrToInt(const QString &text, int32_t &value)
{
    return parseInteger(text, value) == Parsed::Integer;
}

bool tryUtf8ToInt(QByteArrayView utf8, int32_t &value)
{
    return parseInteger(utf8, value) == Parsed::Integer;
}

bool isTooLargeInteger(const QString &text)
{
    int32_t value = 0;
    return parseInteger(text, value) == Parsed::TooLarge;
}

int32_t strToInt(const QString &text)
{
    int32_t value = 0;
    if (parseInteger(text, value) != Parsed::Integer)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

int32_t strToIntDef(const QString &text, int32_t fallback)
{
    int32_t value = 0;
    return parseInteger(text, value) == Parsed::Integer ? value : fallback;
}

int32_t varToInt(const QString &text)
{
    int32_t value = 0;
    if (parseInteger(text, value) == Parsed::Integer)
        return value;
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(number)) {
        const double rounded = std::nearbyint(number); // the default rounding mode: half to even
        if (rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max())
            return int32_t(rounded);
    }
    throw EConvertError(QStringLiteral("Could not convert variant of type (String) into type (Integer)"));
}

QString decimalText(int32_t value)
{
    // Bytes, table addresses and other small values; each text is made when first asked for.
    constexpr int32_t Shared = 4096;
    static std::array<QString, Shared> texts;
    if (value < 0 || value >= Shared)
        return QString::number(value);
    QString &text = texts[std::size_t(value)];
    if (text.isNull())
        text = QString::number(value);
    return text;
}

} // namespace Numbers
