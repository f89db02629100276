/*
 * Composes the texts of CAN frames for configuration exchange. These are a read request for each
 * table kind and for each key, the end-of-write frame, and write frames built from byte lists.
 * Request and end frames are solid hex, four identifier bytes and then eight data bytes. Write
 * frames separate their bytes with blanks.
 */
#include "exchange/ConfigFrames.h"

#include "exchange/KeyNumber.h"
#include "link/FrameText.h"

namespace ConfigFrames {

namespace {

QString requestId(uint8_t busAddress, uint8_t tableKind)
{
    // The identifier is the request mark, FF, the bus address and the table kind.
    return FrameText::hexByte(RequestMark) + QStringLiteral("FF") + FrameText::hexByte(busAddress) +
           FrameText::hexByte(tableKind);
}

} // namespace

QString tableRequest(uint8_t busAddress, uint8_t tableKind)
{
    // The data is FF followed by seven zero bytes.
    return requestId(busAddress, tableKind) + QStringLiteral("FF00000000000000");
}

QString keyRequest(uint8_t busAddress, int32_t keyNumber)
{
    const QString number = keyNumber == AnyKey ? QStringLiteral("FFFF")
                                               : FrameText::hexByte(keyNumber) + FrameText::hexByte(keyNumber >> 8);
    return requestId(busAddress, KeyTableKind) + number + QStringLiteral("000000000000");
}

QStringList readRequests(uint8_t busAddress, const QList<int32_t> &keyNumbers)
{
    QStringList frames;
    for (uint8_t kind : TableKinds)
        frames.append(tableRequest(busAddress, kind));
    // An empty list asks for any key. A list holding only numbers that do not fit a frame asks for
    // no key at all.
    if (keyNumbers.isEmpty())
        frames.append(keyRequest(busAddress, AnyKey));
    for (int32_t number : keyNumbers)
        if (KeyNumber::fitsFrame(number))
            frames.append(keyRequest(busAddress, number));
    return frames;
}

QString endOfWrite(uint8_t busAddress)
{
    return FrameText::hexByte(EndOfWriteMark) + QStringLiteral("FF") + FrameText::hexByte(busAddress) +
           QStringLiteral("000000000000000000");
}

QString writeFrameText(const QList<int> &bytes)
{
    static const char16_t Digits[] = u"0123456789ABCDEF";
    QString text;
    text.reserve(3 * bytes.size());
    for (int byte : bytes) {
        if (!text.isEmpty())
            text += u' ';
        // Only the low eight bits are written: 0x1A5 gives "A5", and bytes 1 and 0x20 give "01
        // 20".
        text += QChar(Digits[byte >> 4 & 0xF]);
        text += QChar(Digits[byte & 0xF]);
    }
    return text;
}

} // namespace ConfigFrames
