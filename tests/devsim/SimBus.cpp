/*
 * Connects the simulator to a bus named "plugin:interface" and carries frames both ways. For
 * "virtualcan" it runs its own VirtualBusServer on a loopback port and keeps only frames of its
 * one channel. For any other plugin it opens a QCanBusDevice and turns its state changes into
 * connected() or failed(). Frames from either path go through take(), which drops anything but
 * data frames. send() writes to whichever side was opened.
 */
#include "SimBus.h"

#include "VirtualBusServer.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QHostAddress>
#include <QUrl>

SimBus::SimBus(QObject *parent) : QObject(parent)
{
}

SimBus::~SimBus()
{
    if (!device_)
        return;
    // Closing is no failure to report to a simulator that is going away.
    device_->disconnect(this);
    device_->disconnectDevice();
}

void SimBus::open(const QString &bus)
{
    const qsizetype colon = bus.indexOf(QLatin1Char(':'));
    // Rejects a missing colon and also an empty plugin name such as ":can0".
    if (colon <= 0) {
        emit failed(QStringLiteral("no bus ") + bus);
        return;
    }
    if (bus.left(colon) == QLatin1String("virtualcan"))
        carryVirtualBus(bus.mid(colon + 1));
    else
        joinBus(bus.left(colon), bus.mid(colon + 1));
}

bool SimBus::send(const SimFrame &frame)
{
    // This path returns true without any result from the server; only the device path reports
    // whether the write went through.
    if (server_) {
        server_->send(channel_, frame.toCanBusFrame());
        return true;
    }
    // False when no device was ever created.
    return device_ && device_->writeFrame(frame.toCanBusFrame());
}

void SimBus::leave()
{
    if (server_)
        server_->close();
    if (device_) {
        // As in the destructor, the signals are cut first, so going unconnected emits no failed().
        device_->disconnect(this);
        device_->disconnectDevice();
    }
}

qint64 SimBus::droppedLines() const
{
    // Only the virtual bus counts refused lines; a joined bus always reports 0.
    return server_ ? server_->droppedLines() : 0;
}

// The port must be free: a simulator that joined someone else's bus would play its devices
// into another test's exchange.
void SimBus::carryVirtualBus(const QString &interfaceName)
{
    const QUrl url(interfaceName);
    channel_ = url.fileName().toLatin1();
    // The host must be a literal loopback address, since QHostAddress does not resolve names.
    if (!QHostAddress(url.host()).isLoopback() || url.port() <= 0 || !VirtualBusLine::isChannel(channel_)) {
        emit failed(QStringLiteral("no bus virtualcan:%1 (tcp://127.0.0.1:PORT/can0)").arg(interfaceName));
        return;
    }
    server_ = new VirtualBusServer(this);
    connect(server_, &VirtualBusServer::frameReceived, this,
            [this](const QByteArray &channel, const QCanBusFrame &frame) {
                if (channel == channel_)
                    take(frame);
            });
    if (!server_->listen(quint16(url.port()))) {
        emit failed(QStringLiteral("port taken: virtualcan:") + interfaceName);
        return;
    }
    emit connected();
}

void SimBus::joinBus(const QString &plugin, const QString &interfaceName)
{
    QString error;
    device_ = QCanBus::instance()->createDevice(plugin, interfaceName, &error);
    // A device can be created and still carry an error; both cases report createDevice's error
    // text.
    if (!device_ || device_->error() != QCanBusDevice::NoError) {
        emit failed(QStringLiteral("no bus %1:%2 %3").arg(plugin, interfaceName, error));
        return;
    }
    // Parenting ties the device's lifetime to this object.
    device_->setParent(this);
    connect(device_, &QCanBusDevice::framesReceived, this, &SimBus::readFrames);
    connect(device_, &QCanBusDevice::stateChanged, this, [this](QCanBusDevice::CanBusDeviceState state) {
        if (state == QCanBusDevice::ConnectedState)
            emit connected();
        else if (state == QCanBusDevice::UnconnectedState)
            emit failed(QStringLiteral("bus closed"));
    });
    // A false return is reported at once; otherwise connected() waits for ConnectedState.
    if (!device_->connectDevice())
        emit failed(QStringLiteral("cannot connect: %1").arg(device_->errorString()));
}

void SimBus::readFrames()
{
    for (const QCanBusFrame &frame : device_->readAllFrames())
        take(frame);
}

void SimBus::take(const QCanBusFrame &frame)
{
    if (const std::optional<SimFrame> received = SimFrame::fromCanBusFrame(frame))
        emit frameReceived(*received);
}
