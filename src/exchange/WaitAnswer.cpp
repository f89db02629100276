#include "catalogue/Action.h"
#include "exchange/ReplyFilter.h"
#include "link/UsbCan.h"
#include "platform/WaitClock.h"

#include <QThread>

int CAction::WaitAnswer(int16_t b0, int16_t b1, int16_t b2, int16_t b3, int16_t d0, int16_t d1, int16_t d2, int16_t d3,
                        int16_t d4, int16_t d5, int16_t d6, int16_t d7, uint32_t timeout, uint8_t minimumLength)
{
    // Waits shorter than two milliseconds have always returned at once, without a drain.
    if (timeout < 2)
        return 0;
    const ReplyFilter filter({b0, b1, b2, b3, d0, d1, d2, d3, d4, d5, d6, d7}, minimumLength);
    WaitClock &clock = WaitClock::current();
    const qint64 started = clock.now();
    // Only the drain adds to the log while the wait runs (no events are processed), so
    // the records already checked need no second look and the first match stays first.
    qsizetype checked = 0;
    bool emptied = true;
    do {
        // The pass paces the drain in real time: replies take real time to come. A drain that
        // left frames behind goes on at once, and never past its slice: on a flooded bus the
        // wait keeps up as best it can and still ends on time.
        if (emptied)
            QThread::msleep(1);
        emptied = UsbCan.ReceiveSlice(UsbCan.Log);
        const PaketLog &log = UsbCan.Log;
        if (checked > log.size())
            checked = 0;
        for (; checked < log.size(); ++checked)
            if (filter.matches(log[checked]))
                return int(checked + 1);
        // Whole milliseconds read at both ends: only a difference above the timeout is sure to
        // have let all of it pass.
    } while (clock.now() - started <= qint64(timeout));
    return 0;
}
