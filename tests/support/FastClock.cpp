/*
 * now() is the real elapsed time multiplied by speed_ plus every sleep asked for, so sleeps return
 * at once while the clock jumps ahead.
 */
#include "support/FastClock.h"

FastClock::FastClock(int speed) : speed_(speed)
{
    real_.start();
    WaitClock::install(this);
}

FastClock::~FastClock()
{
    WaitClock::install(nullptr);
}

qint64 FastClock::now()
{
    return real_.elapsed() * speed_ + slept_;
}

void FastClock::sleep(qint64 milliseconds)
{
    slept_ += std::max<qint64>(milliseconds, 0);
}
