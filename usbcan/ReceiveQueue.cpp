#include "ReceiveQueue.h"

#include <QCanBusFrame>
#include <cstring>

namespace {

bool toBuffer(const QCanBusFrame &frame, ReceiveQueue::Buffer &buffer)
{
    const QByteArray payload = frame.payload();
    if (frame.frameType() != QCanBusFrame::DataFrame || !frame.hasExtendedFrameFormat() || payload.size() > 8)
        return false;
    const uint32_t rawId = frame.frameId();
    buffer.fill(0);
    buffer[0] = uint8_t(rawId >> 24);
    buffer[1] = uint8_t(rawId >> 16);
    buffer[2] = uint8_t(rawId >> 8);
    buffer[3] = uint8_t(rawId);
    std::memcpy(buffer.data() + 4, payload.constData(), size_t(payload.size()));
    buffer[12] = uint8_t(payload.size());
    return true;
}

} // namespace

void ReceiveQueue::push(const QList<QCanBusFrame> &frames)
{
    Buffer buffer;
    const std::lock_guard lock(mutex_);
    for (const QCanBusFrame &frame : frames) {
        if (!toBuffer(frame, buffer))
            continue;
        if (frames_.size() == Capacity)
            frames_.pop_front();
        frames_.push_back(buffer);
    }
}

bool ReceiveQueue::take(uint8_t *buffer)
{
    const std::lock_guard lock(mutex_);
    if (frames_.empty())
        return false;
    std::memcpy(buffer, frames_.front().data(), frames_.front().size());
    frames_.pop_front();
    return true;
}

void ReceiveQueue::clear()
{
    const std::lock_guard lock(mutex_);
    frames_.clear();
}
