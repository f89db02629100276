/*
 * Turns a frame's hexadecimal text into its four id bytes and up to eight data bytes, reading each
 * byte as a pair of digits, and writes a byte back as two digits. Length is checked before any
 * digit is read, digits are checked as each byte is read, and the id's last byte is range-checked
 * only after every byte parsed.
 */
#include "link/FrameText.h"

#include "platform/Exceptions.h"

namespace {

constexpr int MaxDataBytes = 8;

// Accepts both letter cases; -1 marks any other character.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// High digit first: "1F" gives 1 * 16 + 15 = 31. The caller keeps at + 1 inside the text.
uint8_t byteAt(const QString &text, qsizetype at)
{
    const int high = hexDigit(text[at]);
    const int low = hexDigit(text[at + 1]);
    if (high < 0 || low < 0)
        throw EConvertError(QStringLiteral("Кадр '%1': '%2' не шестнадцатеричное число").arg(text, text.mid(at, 2)));
    return uint8_t(high * 16 + low);
}

} // namespace

FrameText FrameText::parse(const QString &text)
{
    FrameText frame;
    // "123456789" (9 characters) is taken as "12345678".
    frame.text = text.size() % 2 ? text.left(text.size() - 1) : text;
    if (frame.text.size() < 8)
        throw ERangeError(QStringLiteral("Кадр '%1' короче 8 символов").arg(text));
    for (int i = 0; i < 4; ++i)
        frame.id[i] = byteAt(frame.text, 2 * i);
    // 14 characters give (14 - 8) / 2 = 3 bytes; 30 characters would give 11, cut to 8.
    frame.dataCount = std::min(int(frame.text.size() - 8) / 2, MaxDataBytes);
    for (int i = 0; i < frame.dataCount; ++i)
        frame.data[i] = byteAt(frame.text, 8 + 2 * i);
    if (frame.id[3] > RawId::MaxB3)
        throw ERangeError(QStringLiteral("Кадр '%1': последний байт идентификатора %2 больше 1F и "
                                         "исказил бы адрес прибора")
                              .arg(text, frame.text.mid(6, 2)));
    return frame;
}

QString FrameText::hexByte(int value)
{
    // Masking keeps the low byte: -1 gives "FF", 10 gives "0A".
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}
