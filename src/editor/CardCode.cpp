#include "editor/CardCode.h"

#include "link/UsbCan.h"

#include <QDeadlineTimer>
#include <QThread>

namespace CardCode {

namespace {

constexpr uint8_t CardFrame = 0x46;
// d1 .. d6 carry the code.
constexpr int CardFrameLength = 7;
constexpr int CodeLength = 12;

} // namespace

bool IsCode(const QString &text)
{
    if (text.size() != CodeLength)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

LineWatch &Watch()
{
    static LineWatch watch;
    return watch;
}

std::optional<QString> FromFrame(const TPaket &frame)
{
    if (frame.Id[0] != CardFrame || frame.Len < CardFrameLength)
        return std::nullopt;
    QString code;
    for (int byte = 6; byte >= 1; --byte)
        code += QStringLiteral("%1").arg(frame.Data[std::size_t(byte)], 2, 16, QLatin1Char('0')).toUpper();
    return code;
}

std::optional<QString> FromLine()
{
    const LineWatch watch = Watch();
    for (int pass = 1; pass <= watch.passes; ++pass) {
        // A pass lasts its pause, by the clock, and takes in what comes meanwhile a slice at a
        // time: a busy bus neither stretches the watch nor buries the card under a pile of
        // frames. No pause after the last look: nothing would look again.
        const QDeadlineTimer passEnd(pass < watch.passes ? qMax(watch.pauseMs, 0) : 0);
        bool emptied = false;
        do {
            if (emptied)
                QThread::msleep(1);
            emptied = UsbCan.ReceiveSlice(UsbCan.Log);
            for (const TPaket &frame : std::as_const(UsbCan.Log))
                if (std::optional<QString> code = FromFrame(frame)) {
                    UsbCan.Log.clear();
                    return code;
                }
            UsbCan.Log.clear();
        } while (!passEnd.hasExpired());
    }
    return std::nullopt;
}

} // namespace CardCode
