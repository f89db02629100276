#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// Frames the host has sent and the bus thread has not yet written: the library's transmit FIFO.
// The host queues a frame and goes on, as with an adapter whose driver takes a frame into its
// FIFO; the bus thread writes what is queued, in order. A frame the bus refuses is tried again
// for a bounded time; a failure drops what is queued and answers every later send, so a send
// that returned 0 is never lost unsaid.
class SendQueue {
public:
    struct Frame {
        uint32_t rawId = 0;
        uint8_t length = 0;
        std::array<uint8_t, 8> data{};
    };
    // Writes one frame; false when the bus refused it.
    using Write = std::function<bool(const Frame &)>;
    enum class Pass { Done, Refused, Failed };

    // A real adapter's FIFO is bounded too. A host that sends faster than the bus takes frames
    // waits for room, so what disconnecting must still write out stays small.
    static constexpr size_t Capacity = 1024;

    // `refusalLimit`: how long the frame at the head may be refused before the queue fails.
    explicit SendQueue(std::chrono::milliseconds refusalLimit);

    // The host's side. Queues `frame` and returns 0, or the failure that answers every send;
    // waits while the queue is full. `wake` is set when the bus thread must be woken to write:
    // it is not set while a write is already due.
    int32_t push(const Frame &frame, bool &wake);

    // The bus thread's side. Writes the queued frames in order until one is refused. Refused:
    // that frame and those behind it wait for the next pass (and no wake comes meanwhile: the
    // bus thread is due to come back). Failed: the head frame stayed refused past the limit,
    // or the queue had failed before; nothing is left queued.
    Pass writeOut(const Write &write);
    // The bus is gone: what is queued is dropped and every later send is refused.
    void lose();
    // Drops what is queued with `code` as the failure, unless the queue failed before.
    void fail(int32_t code);
    bool empty();
    // The failure, when frames a send had taken were dropped and no send has answered with it
    // since; else 0.
    int32_t unreportedFailure();

private:
    // With mutex_ held.
    void dropLocked(int32_t code);

    const std::chrono::milliseconds refusalLimit_;
    std::mutex mutex_;
    std::condition_variable room_;
    std::vector<Frame> pending_; // pushed, not yet taken by the bus thread
    size_t queued_ = 0;          // pending_ and the bus thread's writing_
    bool due_ = false;           // the bus thread will take pending_ without a further wake
    int32_t failure_ = 0;
    bool unreported_ = false;

    // The bus thread's own.
    std::deque<Frame> writing_;
    std::optional<std::chrono::steady_clock::time_point> refusedSince_;
};
