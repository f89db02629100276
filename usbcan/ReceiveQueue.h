#pragma once

#include <QList>
#include <array>
#include <cstdint>
#include <deque>
#include <mutex>

class QCanBusFrame;

// Frames received by the bus thread, waiting for the host to fetch them one by one. The host
// takes the whole waiting batch at once and serves the frames from it, so the bus thread and
// a host draining in a busy wait meet at the lock once per batch, not once per frame.
class ReceiveQueue {
public:
    // The receive buffer handed to the host: raw identifier (most significant byte first),
    // eight data bytes (zero past the length), the length, a spare zero.
    using Buffer = std::array<uint8_t, 14>;

    // A real adapter's buffer is bounded too; past this the oldest frames give way, so a
    // program that stays connected without draining cannot eat the memory. A host that drains
    // while it waits keeps far ahead of a real bus (about 7,700 frames a second at 1 Mbit/s
    // fill it in over two minutes); frames that give way are counted, never dropped unsaid.
    static constexpr size_t Capacity = 1 << 20;

    // Keeps the extended data frames of a batch and drops the rest.
    void push(const QList<QCanBusFrame> &frames);
    bool take(uint8_t *buffer);
    // The frames that gave way to newer ones since the last call (at most UINT32_MAX).
    uint32_t takeLost();
    void clear();

private:
    std::mutex incomingMutex_;
    std::deque<Buffer> incoming_; // filled by the bus thread
    uint64_t lost_ = 0;           // under incomingMutex_
    std::mutex takenMutex_;
    std::deque<Buffer> taken_; // the host's batch
};
