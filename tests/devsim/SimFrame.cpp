/*
 * Converts SimFrame to and from QCanBusFrame, hex text and raw ids. Frame text packs four id bytes
 * into the 29-bit extended id as b0<<21, b1<<13, b2<<5 and b3, followed by up to eight data bytes.
 */
#include "SimFrame.h"

#include <QCanBusFrame>

namespace {

constexpr uint32_t ExtendedMask = 0x1FFFFFFF;
constexpr uint32_t StandardMask = 0x7FF;
constexpr int MaxData = 8;

std::optional<QByteArray> hexBytes(const QString &text)
{
    // Odd lengths fail; an empty text gives no bytes, so an empty DATA argument is accepted.
    if (text.size() % 2)
        return std::nullopt;
    for (QChar c : text)
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
            return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

} // namespace

QCanBusFrame SimFrame::toCanBusFrame() const
{
    QCanBusFrame frame(id, data);
    frame.setExtendedFrameFormat(extended);
    return frame;
}

std::optional<SimFrame> SimFrame::fromCanBusFrame(const QCanBusFrame &frame)
{
    // Remote and error frames give no SimFrame, so take() drops them.
    if (frame.frameType() != QCanBusFrame::DataFrame)
        return std::nullopt;
    return SimFrame{frame.frameId(), frame.payload(), frame.hasExtendedFrameFormat()};
}

QString SimFrame::toText() const
{
    // Standard ids are padded to 3 hex digits and extended ones to 8. For example, standard 0x123
    // with data 01 02 gives "123 0102"; trimmed() removes the trailing space when there is no
    // data.
    return QStringLiteral("%1 %2")
        .arg(id, extended ? 8 : 3, 16, QLatin1Char('0'))
        .arg(QString::fromLatin1(data.toHex()))
        .toUpper()
        .trimmed();
}

std::optional<SimFrame> SimFrame::fromFrameText(const QString &text)
{
    const std::optional<QByteArray> bytes = hexBytes(text);
    if (!bytes || bytes->size() < 4 || bytes->size() > 4 + MaxData)
        return std::nullopt;
    const auto b = [&](int i) { return uint32_t(uint8_t(bytes->at(i))); };
    // b3 is added unmasked, so a b3 above 0x1F carries into b2's bits, whereas fromTextId keeps
    // only b3's low five bits.
    return SimFrame{((b(0) << 21) + (b(1) << 13) + (b(2) << 5) + b(3)) & ExtendedMask, bytes->mid(4), true};
}

SimFrame SimFrame::fromTextId(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, const QByteArray &data)
{
    return SimFrame{uint32_t(b0) << 21 | uint32_t(b1) << 13 | uint32_t(b2) << 5 | uint32_t(b3 & 0x1F), data, true};
}

std::optional<SimFrame> SimFrame::fromRaw(const QString &id, const QString &data, bool extended)
{
    bool ok = false;
    const uint32_t raw = id.toUInt(&ok, 16);
    const std::optional<QByteArray> bytes = hexBytes(data);
    // The id must fit 29 bits for extended or 11 bits for standard frames.
    if (!ok || raw > (extended ? ExtendedMask : StandardMask) || !bytes || bytes->size() > MaxData)
        return std::nullopt;
    return SimFrame{raw, *bytes, extended};
}
