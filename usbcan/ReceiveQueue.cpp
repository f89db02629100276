/*
 * Turns received CAN frames into fixed receive buffers and holds them for the host in two deques.
 * push appends to incoming_ under incomingMutex_. take serves from its own taken_, swapping in all
 * of incoming_ only when taken_ runs dry. take and clear lock takenMutex_ before incomingMutex_,
 * the same order in both.
 */
#include "ReceiveQueue.h"

#include <QCanBusFrame>
#include <algorithm>
#include <cstring>

namespace {

// Example: identifier 0x18FF1234 with payload AA BB gives bytes 18 FF 12 34, then AA BB and six
// zeros left by fill, then 2 in byte 12 and zero in byte 13. Remote, standard-format and longer
// frames return false.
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
    std::deque<Buffer> batch;
    Buffer buffer;
    for (const QCanBusFrame &frame : frames)
        if (toBuffer(frame, buffer))
            batch.push_back(buffer);
    if (batch.empty())
        return;
    const std::lock_guard lock(incomingMutex_);
    incoming_.insert(incoming_.end(), batch.begin(), batch.end());
    // What the host has taken into its batch is its own; the oldest frames still waiting go.
    while (incoming_.size() > Capacity) {
        // Each frame pushed out adds one to lost_; a batch that overshoots Capacity by 5 drops the
        // 5 oldest.
        incoming_.pop_front();
        ++lost_;
    }
}

bool ReceiveQueue::take(uint8_t *buffer)
{
    const std::lock_guard lock(takenMutex_);
    if (taken_.empty()) {
        const std::lock_guard incomingLock(incomingMutex_);
        taken_.swap(incoming_);
    }
    if (taken_.empty())
        return false;
    // Copies all 14 bytes, so the caller's buffer must hold 14.
    std::memcpy(buffer, taken_.front().data(), taken_.front().size());
    taken_.pop_front();
    return true;
}

uint32_t ReceiveQueue::takeLost()
{
    const std::lock_guard lock(incomingMutex_);
    // The part past the clamp is kept: with lost_ at 2^32 + 5, the call returns 4294967295 and
    // leaves 6 for the next call.
    const uint32_t lost = uint32_t(std::min<uint64_t>(lost_, UINT32_MAX));
    lost_ -= lost;
    return lost;
}

void ReceiveQueue::clear()
{
    const std::lock_guard lock(takenMutex_);
    const std::lock_guard incomingLock(incomingMutex_);
    taken_.clear();
    incoming_.clear();
    lost_ = 0;
}
