#pragma once

#include "SimFrame.h"

#include <QList>

// Every frame the simulator has seen on the bus, in arrival order.
class FrameLog {
public:
    void append(const SimFrame &frame) { frames_.append(frame); }
    void clear() { frames_.clear(); }
    const QList<SimFrame> &frames() const { return frames_; }

private:
    QList<SimFrame> frames_;
};
