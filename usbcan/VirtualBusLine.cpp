/*
 * Checks and translates the lines of the virtual bus. parseFrame splits a line at its first two
 * '#' signs, checks each field, builds the frame and lets QCanBusFrame::isValid reject what no bus
 * carries. formatFrame writes a frame back in the same form. keepRest holds the unfinished tail of
 * a chunk for BusLineSplitter::feed, or switches the splitter to skipping.
 */
#include "VirtualBusLine.h"

#include <algorithm>

namespace {

// In the order Qt's plugin writes them.
constexpr char RemoteRequest = 'R';
constexpr char Extended = 'X';
constexpr char FlexibleDataRate = 'F';
constexpr char BitrateSwitch = 'B';
constexpr char ErrorState = 'E';
constexpr char LocalEcho = 'L';
constexpr QByteArrayView KnownFlags("RXFBEL");

// Ten decimal digits stay within unsigned long long, so toULongLong cannot overflow before the
// MaxId check.
constexpr qsizetype MaxIdDigits = 10;
// The CAN FD payload limit; isValid rejects a classic frame with more.
constexpr qsizetype MaxDataBytes = 64;
constexpr unsigned long long MaxId = 0x1FFFFFFF;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

template <class Test> bool all(QByteArrayView text, Test test)
{
    return std::all_of(text.begin(), text.end(), test);
}

} // namespace

namespace VirtualBusLine {

bool isChannel(QByteArrayView text)
{
    return text == "can0" || text == "can1";
}

std::optional<QCanBusFrame> parseFrame(QByteArrayView text)
{
    // Example: "291#X#0102" gives idEnd 3 and flagsEnd 5, so id "291", flags "X" and data "0102";
    // a line with one '#' is rejected.
    const qsizetype idEnd = text.indexOf('#');
    const qsizetype flagsEnd = idEnd < 0 ? -1 : text.indexOf('#', idEnd + 1);
    if (flagsEnd < 0)
        return std::nullopt;
    const QByteArrayView id = text.first(idEnd);
    const QByteArrayView flags = text.sliced(idEnd + 1, flagsEnd - idEnd - 1);
    const QByteArrayView data = text.sliced(flagsEnd + 1);

    if (id.isEmpty() || id.size() > MaxIdDigits || !all(id, isDigit))
        return std::nullopt;
    const unsigned long long frameId = id.toULongLong();
    if (frameId > MaxId)
        return std::nullopt;
    for (qsizetype i = 0; i < flags.size(); ++i)
        if (!KnownFlags.contains(flags[i]) || flags.sliced(i + 1).contains(flags[i]))
            return std::nullopt;
    // An odd count or more than 128 hex digits is rejected; empty data gives an empty payload.
    if (data.size() % 2 || data.size() > 2 * MaxDataBytes || !all(data, isHexDigit))
        return std::nullopt;

    QCanBusFrame frame(flags.contains(RemoteRequest) ? QCanBusFrame::RemoteRequestFrame : QCanBusFrame::DataFrame);
    frame.setFrameId(QCanBusFrame::FrameId(frameId));
    frame.setExtendedFrameFormat(flags.contains(Extended));
    frame.setFlexibleDataRateFormat(flags.contains(FlexibleDataRate));
    frame.setBitrateSwitch(flags.contains(BitrateSwitch));
    frame.setErrorStateIndicator(flags.contains(ErrorState));
    frame.setLocalEcho(flags.contains(LocalEcho));
    frame.setPayload(QByteArray::fromHex(data.toByteArray()));
    // An identifier past 11 bits without the extended flag, or a length no frame has.
    if (!frame.isValid())
        return std::nullopt;
    return frame;
}

QByteArray formatFrame(const QCanBusFrame &frame)
{
    QByteArray flags;
    if (frame.frameType() == QCanBusFrame::RemoteRequestFrame)
        flags.append(RemoteRequest);
    if (frame.hasExtendedFrameFormat())
        flags.append(Extended);
    if (frame.hasFlexibleDataRateFormat())
        flags.append(FlexibleDataRate);
    if (frame.hasBitrateSwitch())
        flags.append(BitrateSwitch);
    if (frame.hasErrorStateIndicator())
        flags.append(ErrorState);
    if (frame.hasLocalEcho())
        flags.append(LocalEcho);
    // The identifier in decimal, the flags in the fixed R X F B E L order, the payload as
    // lowercase hex.
    return QByteArray::number(frame.frameId()) + '#' + flags + '#' + frame.payload().toHex() + '\n';
}

} // namespace VirtualBusLine

void BusLineSplitter::keepRest(QByteArrayView rest)
{
    if (skipping_)
        return;
    // Example: with 200 characters pending, a 100-character tail makes 300, past 256, so the line
    // is skipped and feed counts it once its newline comes.
    if (pending_.size() + rest.size() > VirtualBusLine::MaxLength) {
        skipping_ = true;
        pending_.clear();
        return;
    }
    pending_.append(rest);
}
