#pragma once

#include <QtGlobal>

// The clock and sleeper that the program's long waits run on: the waits for a device's reply,
// the pauses and countdowns of the address programming. Tests install a faster clock, so that
// waits of many seconds take a fraction of that.
class WaitClock {
public:
    virtual ~WaitClock() = default;

    // Milliseconds from a fixed point; never goes back.
    virtual qint64 now() = 0;
    // Lets `milliseconds` of this clock pass.
    virtual void sleep(qint64 milliseconds) = 0;

    // The clock installed, the real one unless a test installed another.
    static WaitClock &current();
    // Installs a clock that the caller keeps alive; none brings the real one back.
    static void install(WaitClock *clock);
};
