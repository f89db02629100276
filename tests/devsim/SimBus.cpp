#include "SimBus.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QTcpServer>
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

namespace {

// The first program on a virtual bus's port carries the bus; the simulator must be that one, or
// it would join a bus that someone else's test is using.
bool virtualBusTaken(const QString &plugin, const QString &interfaceName)
{
    const QUrl url(interfaceName);
    if (plugin != QLatin1String("virtualcan") || url.port() <= 0)
        return false;
    QTcpServer probe;
    return !probe.listen(QHostAddress::LocalHost, quint16(url.port()));
}

} // namespace

void SimBus::open(const QString &bus)
{
    const qsizetype colon = bus.indexOf(QLatin1Char(':'));
    if (colon > 0 && virtualBusTaken(bus.left(colon), bus.mid(colon + 1))) {
        emit failed(QStringLiteral("port taken: ") + bus);
        return;
    }
    QString error;
    if (colon > 0)
        device_ = QCanBus::instance()->createDevice(bus.left(colon), bus.mid(colon + 1), &error);
    if (!device_ || device_->error() != QCanBusDevice::NoError) {
        emit failed(QStringLiteral("no bus %1 %2").arg(bus, error));
        return;
    }
    device_->setParent(this);
    connect(device_, &QCanBusDevice::framesReceived, this, &SimBus::readFrames);
    connect(device_, &QCanBusDevice::stateChanged, this, [this](QCanBusDevice::CanBusDeviceState state) {
        if (state == QCanBusDevice::ConnectedState)
            emit connected();
        else if (state == QCanBusDevice::UnconnectedState)
            emit failed(QStringLiteral("bus closed"));
    });
    if (!device_->connectDevice())
        emit failed(QStringLiteral("cannot connect: %1").arg(device_->errorString()));
}

bool SimBus::send(const SimFrame &frame)
{
    return device_ && device_->writeFrame(frame.toCanBusFrame());
}

void SimBus::readFrames()
{
    for (const QCanBusFrame &frame : device_->readAllFrames())
        if (const std::optional<SimFrame> received = SimFrame::fromCanBusFrame(frame))
            emit frameReceived(*received);
}
