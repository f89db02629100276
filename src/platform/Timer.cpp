/*
 * Wraps a precise QTimer. Each change of interval or of enabled goes through apply, which restarts
 * the countdown, and only an enabled timer with a positive interval runs.
 */
#include "platform/Timer.h"

#include <algorithm>

Timer::Timer(QObject *parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::timeout);
}

void Timer::setInterval(int milliseconds)
{
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    apply();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    apply();
}

void Timer::apply()
{
    timer_.stop();
    if (enabled_ && interval_ > 0)
        timer_.start(std::max(interval_, MinimumTickMs));
}
