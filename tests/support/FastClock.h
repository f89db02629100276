#pragma once

#include "platform/WaitClock.h"

#include <QElapsedTimer>

// The wait clock of tests that meet the program's long waits, installed while it lives: its
// sleeps (countdown seconds, pauses) pass at once, and the waits for a reply measured on it run
// `speed` times faster than real time, so a wait of 20 s takes 20 / speed s while a reply still
// has real time to arrive.
class FastClock : public WaitClock {
public:
    explicit FastClock(int speed = 4);
    ~FastClock() override;

    qint64 now() override;
    void sleep(qint64 milliseconds) override;

    // The milliseconds all sleeps asked for.
    qint64 slept() const { return slept_; }

private:
    QElapsedTimer real_;
    int speed_;
    qint64 slept_ = 0;
};
