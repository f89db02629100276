#include "exchange/ConfigFrames.h"

#include "exchange/KeyNumber.h"

namespace ConfigFrames {

QString hexByte(int value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

namespace {

QString requestId(uint8_t busAddress, uint8_t tableKind)
{
    return hexByte(RequestMark) + QStringLiteral("FF") + hexByte(busAddress) + hexByte(tableKind);
}

} // namespace

QString tableRequest(uint8_t busAddress, uint8_t tableKind)
{
    return requestId(busAddress, tableKind) + QStringLiteral("FF00000000000000");
}

QString keyRequest(uint8_t busAddress, int32_t keyNumber)
{
    const QString number = keyNumber == AnyKey ? QStringLiteral("FFFF") : hexByte(keyNumber) + hexByte(keyNumber >> 8);
    return requestId(busAddress, KeyTableKind) + number + QStringLiteral("000000000000");
}

QStringList readRequests(uint8_t busAddress, const QList<int32_t> &keyNumbers)
{
    QStringList frames;
    for (uint8_t kind : TableKinds)
        frames.append(tableRequest(busAddress, kind));
    if (keyNumbers.isEmpty())
        frames.append(keyRequest(busAddress, AnyKey));
    for (int32_t number : keyNumbers)
        if (KeyNumber::fitsFrame(number))
            frames.append(keyRequest(busAddress, number));
    return frames;
}

QString endOfWrite(uint8_t busAddress)
{
    return hexByte(EndOfWriteMark) + QStringLiteral("FF") + hexByte(busAddress) + QStringLiteral("000000000000000000");
}

} // namespace ConfigFrames
