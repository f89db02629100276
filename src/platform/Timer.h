#pragma once

#include <QObject>
#include <QTimer>

// A window timer with the rules the program's timing was written against: an interval of 0
// stops it, setting the interval it already has changes nothing, a new non-zero interval
// restarts the countdown. It ticks no faster than every 16 ms: the settings were tuned on
// timers of that resolution, and a faster tick would shorten reads that slow buses need.
class Timer : public QObject {
    Q_OBJECT
public:
    static constexpr int MinimumTickMs = 16;

    explicit Timer(QObject *parent = nullptr);

    int interval() const { return interval_; }
    void setInterval(int milliseconds);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    bool isActive() const { return timer_.isActive(); }

signals:
    void timeout();

private:
    void apply();

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};
