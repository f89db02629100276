#include "BusChannel.h"

#include "ReceiveQueue.h"
#include "UsbCAN.h"
#include "VirtualBusDevice.h"

#include <QAbstractEventDispatcher>
#include <QAbstractSocket>
#include <QCanBus>
#include <QCanBusDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <dlfcn.h>
#include <future>

namespace {

// Qt delivers no event, not even a socket's, while no application object exists. A host
// without one gets one from the library, living in the bus thread for as long as it runs.
class OwnApplication {
public:
    OwnApplication()
    {
        if (QCoreApplication::instance())
            return;
        // Qt warns that the object is not made in the main thread; here that is the intent.
        previousHandler = qInstallMessageHandler(quietHandler);
        application_ = std::make_unique<QCoreApplication>(argc, argv);
        qInstallMessageHandler(previousHandler);
    }

    ~OwnApplication()
    {
        if (application_)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    static void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (!message.contains(QLatin1String("not created in the main() thread")) && previousHandler)
            previousHandler(type, context, message);
    }

    static inline int argc = 1;
    static inline char name[] = "libUsbCAN";
    static inline char *argv[] = {name, nullptr};
    static inline QtMessageHandler previousHandler = nullptr;
    std::unique_ptr<QCoreApplication> application_;
};

// Runs the bus thread's events until `done` or the time is up. It polls rather than waits on
// a timer: once the host's application object is gone no event comes at all, and then there
// is nothing to wait for.
template <class Done> void runEventsUntil(Done done, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    QAbstractEventDispatcher *dispatcher = QThread::currentThread()->eventDispatcher();
    while (!done() && !deadline.hasExpired() && QCoreApplication::instance())
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            QThread::msleep(1);
}

// Qt makes one CAN bus object per process, at its first use, and never frees it. When the host
// unloads this library, Qt's SerialBus would go with it and the object would be lost, a new one
// made after every reload: SerialBus stays loaded for the rest of the process instead, and the
// one object with it.
QCanBus *canBus()
{
    static const bool kept = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void *>(&QCanBus::instance), &info) && info.dli_fname)
            dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return true;
    }();
    Q_UNUSED(kept);
    return QCanBus::instance();
}

} // namespace

void BusChannel::Thread::run()
{
    const OwnApplication application;
    running.release();
    exec();
    channel_.writeOutAtClose();
    channel_.closeDevice();
}

BusChannel::BusChannel(ReceiveQueue &queue) : queue_(queue), thread_(*this), context_(new QObject)
{
    context_->moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("UsbCAN bus"));
    thread_.start();
    thread_.running.acquire();
}

BusChannel::~BusChannel()
{
    close();
    delete context_;
}

int32_t BusChannel::close()
{
    // Quitting needs no event: the thread leaves its loop, writes out the queue, then closes the
    // device itself.
    thread_.quit();
    thread_.wait();
    return sendQueue_.unreportedFailure();
}

std::unique_ptr<BusChannel> BusChannel::open(const BusSetting &setting, uint16_t rateCode, ReceiveQueue &queue,
                                             int32_t &code)
{
    std::unique_ptr<BusChannel> channel(new BusChannel(queue));
    BusChannel *self = channel.get();
    code = self->call([self, setting, rateCode] { return self->openDevice(setting, rateCode); },
                      PeerCheckTimeout + ConnectTimeout + std::chrono::seconds(2), USBCAN_CONNECT_FAILED);
    if (code != USBCAN_OK)
        channel.reset();
    return channel;
}

int32_t BusChannel::send(uint32_t rawId, const uint8_t *data, int32_t length)
{
    SendQueue::Frame frame;
    frame.rawId = rawId;
    frame.length = uint8_t(length);
    std::copy_n(data, length, frame.data.begin());
    bool wake = false;
    const int32_t code = sendQueue_.push(frame, wake);
    if (wake)
        QMetaObject::invokeMethod(
            context_, [this] { writeQueued(); }, Qt::QueuedConnection);
    return code;
}

template <class Job> int32_t BusChannel::call(Job job, std::chrono::milliseconds timeout, int32_t lateCode)
{
    // Shared with the job: a job that outlives the wait still has somewhere to put its result.
    auto result = std::make_shared<std::promise<int32_t>>();
    std::future<int32_t> answer = result->get_future();
    QMetaObject::invokeMethod(context_, [result, job] { result->set_value(job()); });
    if (answer.wait_for(timeout) != std::future_status::ready)
        return lateCode;
    return answer.get();
}

int32_t BusChannel::createDevice(const BusSetting &setting)
{
    // The virtual bus is not left to Qt's plugin (see VirtualBusDevice).
    if (setting.plugin == QLatin1String("virtualcan")) {
        auto *device = new VirtualBusDevice(setting.interfaceName);
        device_ = device;
        if (device->error() != QCanBusDevice::NoError)
            return USBCAN_NO_SUCH_INTERFACE;
        using Peer = VirtualBusDevice::Peer;
        const Peer peer = device->checkPeer(PeerCheckTimeout);
        return peer == Peer::Bus ? USBCAN_OK : peer == Peer::Nothing ? USBCAN_CONNECT_FAILED : USBCAN_NOT_A_BUS;
    }
    QCanBus *bus = canBus();
    if (!bus->plugins().contains(setting.plugin))
        return USBCAN_NO_SUCH_PLUGIN;
    QString error;
    device_ = bus->createDevice(setting.plugin, setting.interfaceName, &error);
    // Some plugins hand out a device that already carries the error of a malformed interface.
    if (!device_ || device_->error() != QCanBusDevice::NoError)
        return USBCAN_NO_SUCH_INTERFACE;
    return USBCAN_OK;
}

int32_t BusChannel::openDevice(const BusSetting &setting, uint16_t rateCode)
{
    if (const int32_t code = createDevice(setting); code != USBCAN_OK) {
        closeDevice();
        return code;
    }
    if (setting.takesBitRate())
        device_->setConfigurationParameter(QCanBusDevice::BitRateKey, int(rateCode) * 1000);
    // The plugin reports each frame of a socket read on its own; fetch them all after the read.
    QObject::connect(device_, &QCanBusDevice::framesReceived, context_, [this] {
        if (drainPending_)
            return;
        drainPending_ = true;
        QMetaObject::invokeMethod(
            context_, [this] { drainDevice(); }, Qt::QueuedConnection);
    });

    if (!device_->connectDevice()) {
        closeDevice();
        return USBCAN_CONNECT_FAILED;
    }
    // Network plugins connect later; a frame written before that would be dropped.
    runEventsUntil([this] { return device_->state() != QCanBusDevice::ConnectingState; }, ConnectTimeout);
    if (device_->state() != QCanBusDevice::ConnectedState) {
        closeDevice();
        return USBCAN_CONNECT_FAILED;
    }
    // A network bus learns who listens from the plugin's first message on its socket; have it
    // on the wire before the host hears "connected", or frames sent right after could miss us.
    sockets_ = device_->findChildren<QAbstractSocket *>();
    flushSockets();
    // A bus that goes away (the far end closes a virtual bus) leaves the channel for good: later
    // sends must fail, not queue for a line that is cut.
    QObject::connect(device_, &QCanBusDevice::stateChanged, context_, [this](QCanBusDevice::CanBusDeviceState state) {
        if (state == QCanBusDevice::UnconnectedState)
            sendQueue_.lose();
    });
    return USBCAN_OK;
}

void BusChannel::drainDevice()
{
    drainPending_ = false;
    if (device_)
        queue_.push(device_->readAllFrames());
}

void BusChannel::writeQueued()
{
    if (writeQueuedOnce() != SendQueue::Pass::Refused || retryPending_)
        return;
    // A full transmit queue empties as the bus carries it: try again soon, without holding up
    // the frames being received meanwhile.
    retryPending_ = true;
    QTimer::singleShot(RetryInterval, context_, [this] {
        retryPending_ = false;
        writeQueued();
    });
}

SendQueue::Pass BusChannel::writeQueuedOnce()
{
    if (!device_ || device_->state() != QCanBusDevice::ConnectedState) {
        sendQueue_.lose();
        return SendQueue::Pass::Failed;
    }
    const SendQueue::Pass pass =
        sendQueue_.writeOut([this](const SendQueue::Frame &frame) { return writeFrame(frame); });
    // Once per batch: a frame the host waits on an answer to goes out now, not when the event
    // loop comes round to the socket.
    flushSockets();
    return pass;
}

bool BusChannel::writeFrame(const SendQueue::Frame &frame)
{
    QCanBusFrame canFrame(frame.rawId, QByteArray(reinterpret_cast<const char *>(frame.data.data()), frame.length));
    canFrame.setExtendedFrameFormat(true);
    return device_->writeFrame(canFrame);
}

void BusChannel::flushSockets()
{
    for (QAbstractSocket *socket : std::as_const(sockets_))
        socket->flush();
}

bool BusChannel::allWritten() const
{
    return device_->framesToWrite() == 0 && std::all_of(sockets_.begin(), sockets_.end(), [](QAbstractSocket *socket) {
               return socket->bytesToWrite() == 0;
           });
}

void BusChannel::writeOutAtClose()
{
    // Sent means on the wire: a host that disconnects or quits right after its last send must
    // not lose what it sent. Bounded, so a bus that takes nothing cannot hold the host.
    const QDeadlineTimer deadline(WriteOutTimeout);
    while (writeQueuedOnce() == SendQueue::Pass::Refused && !deadline.hasExpired())
        QThread::msleep(ulong(RetryInterval.count()));
    if (!sendQueue_.empty())
        sendQueue_.fail(USBCAN_SEND_FAILED);
    if (device_)
        runEventsUntil([this] { return allWritten(); },
                       std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
}

void BusChannel::closeDevice()
{
    if (!device_)
        return;
    if (device_->state() != QCanBusDevice::UnconnectedState) {
        device_->disconnectDevice();
        // A network plugin says goodbye on its socket and closes when the far end answers.
        runEventsUntil([this] { return device_->state() == QCanBusDevice::UnconnectedState; }, CloseTimeout);
    }
    sockets_.clear();
    delete device_;
    device_ = nullptr;
}
