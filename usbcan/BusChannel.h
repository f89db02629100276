#pragma once

#include "BusSetting.h"
#include "SendQueue.h"

#include <QList>
#include <QSemaphore>
#include <QThread>
#include <chrono>
#include <cstdint>
#include <memory>

class QAbstractSocket;
class QCanBusDevice;
class ReceiveQueue;

// One open adapter channel. The bus device lives in a thread of its own with its own event
// loop: the host program fetches frames inside busy waits that run no messages, and frames
// must keep arriving meanwhile. Opening is handed to that thread and waited for, never longer
// than a bound, so a stuck bus cannot hang the program; sends are queued for it (SendQueue).
class BusChannel {
public:
    static constexpr std::chrono::milliseconds PeerCheckTimeout{2000};
    static constexpr std::chrono::milliseconds ConnectTimeout{3000};
    // How long the bus may refuse one frame before the queue fails.
    static constexpr std::chrono::milliseconds SendTimeout{2000};
    static constexpr std::chrono::milliseconds RetryInterval{1};
    // The most closing spends writing out what is still queued.
    static constexpr std::chrono::milliseconds WriteOutTimeout{5000};
    static constexpr std::chrono::milliseconds CloseTimeout{500};

    ~BusChannel();

    // Opens the channel; null when it did not open, with the library's code in `code`.
    static std::unique_ptr<BusChannel> open(const BusSetting &setting, uint16_t rateCode, ReceiveQueue &queue,
                                            int32_t &code);

    // Queues the frame (see SendQueue::push); `length` is 0-8.
    int32_t send(uint32_t rawId, const uint8_t *data, int32_t length);
    // Writes out what is queued, closes the device and ends the bus thread. The failure no send
    // has reported (SendQueue::unreportedFailure), else 0.
    int32_t close();

private:
    class Thread : public QThread {
    public:
        explicit Thread(BusChannel &channel) : channel_(channel) {}
        QSemaphore running;

    protected:
        void run() override;

    private:
        BusChannel &channel_;
    };

    explicit BusChannel(ReceiveQueue &queue);

    // Runs `job` in the bus thread and returns its code, or `lateCode` when it took too long.
    template <class Job> int32_t call(Job job, std::chrono::milliseconds timeout, int32_t lateCode);

    // Makes device_ for the setting; the library's code when it cannot.
    int32_t createDevice(const BusSetting &setting);
    int32_t openDevice(const BusSetting &setting, uint16_t rateCode);
    void drainDevice();
    // The bus thread's answer to a wake, and to its own retry.
    void writeQueued();
    SendQueue::Pass writeQueuedOnce();
    bool writeFrame(const SendQueue::Frame &frame);
    // Network plugins write through a socket of their own, flushed only by the event loop.
    void flushSockets();
    bool allWritten() const;
    // At the end of the bus thread: what the host sent goes on the wire before the device closes.
    void writeOutAtClose();
    void closeDevice();

    ReceiveQueue &queue_;
    SendQueue sendQueue_{SendTimeout};
    Thread thread_;
    QObject *context_;                // lives in thread_: jobs run through it
    QCanBusDevice *device_ = nullptr; // touched only in thread_, like drainPending_ and retryPending_
    bool drainPending_ = false;
    bool retryPending_ = false;
    QList<QAbstractSocket *> sockets_; // the device's own children
};
