/*
 * Serves the installed clock or, when none is installed, a real clock that counts from the first
 * call to current, using a monotonic elapsed timer and sleeping the calling thread.
 */
#include "platform/WaitClock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

class RealClock : public WaitClock {
public:
    RealClock() { started_.start(); }

    qint64 now() override { return started_.elapsed(); }

    void sleep(qint64 milliseconds) override
    {
        // A wait of zero or less returns at once.
        if (milliseconds > 0)
            QThread::msleep(ulong(milliseconds));
    }

private:
    QElapsedTimer started_;
};

WaitClock *installed = nullptr;

} // namespace

WaitClock &WaitClock::current()
{
    static RealClock real;
    return installed ? *installed : real;
}

void WaitClock::install(WaitClock *clock)
{
    installed = clock;
}
