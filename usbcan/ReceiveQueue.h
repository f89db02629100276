#pragma once

#include <QList>
#include <array>
#include <cstdint>
#include <deque>
#include <mutex>

class QCanBusFrame;

// Frames received by the bus thread, waiting for the host to fetch them. The host fetches in
// busy waits, so taking a frame only ever holds the lock for a copy.
class ReceiveQueue {
public:
    // The receive buffer handed to the host: raw identifier (most significant byte first),
    // eight data bytes (zero past the length), the length, a spare zero.
    using Buffer = std::array<uint8_t, 14>;

    // A real adapter's buffer is bounded too; past this the oldest frames give way, so a
    // program that stays connected without draining cannot eat the memory.
    static constexpr size_t Capacity = 1 << 20;

    // Keeps the extended data frames of a batch and drops the rest.
    void push(const QList<QCanBusFrame> &frames);
    bool take(uint8_t *buffer);
    void clear();

private:
    std::mutex mutex_;
    std::deque<Buffer> frames_;
};
