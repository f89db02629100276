#pragma once

#include "BusSetting.h"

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
// must keep arriving meanwhile. Calls from the host are handed to that thread and waited for,
// never longer than a bound, so a stuck bus cannot hang the program.
class BusChannel {
public:
    static constexpr std::chrono::milliseconds PeerCheckTimeout{2000};
    static constexpr std::chrono::milliseconds ConnectTimeout{3000};
    static constexpr std::chrono::milliseconds SendTimeout{2000};
    static constexpr std::chrono::milliseconds CloseTimeout{500};

    ~BusChannel();

    // Opens the channel; null when it did not open, with the library's code in `code`.
    static std::unique_ptr<BusChannel> open(const BusSetting &setting, uint16_t rateCode, ReceiveQueue &queue,
                                            int32_t &code);

    int32_t send(uint32_t rawId, const uint8_t *data, int32_t length);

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
    int32_t writeFrame(uint32_t rawId, const QByteArray &payload);
    // Network plugins write through a socket of their own, flushed only by the event loop.
    void flushSockets();
    void closeDevice();

    ReceiveQueue &queue_;
    Thread thread_;
    QObject *context_;                // lives in thread_: jobs run through it
    QCanBusDevice *device_ = nullptr; // touched only in thread_, like drainPending_
    bool drainPending_ = false;
    QList<QAbstractSocket *> sockets_; // the device's own children
};
