/*
 * Speaks the virtual bus as a QCanBusDevice over a QTcpSocket. The constructor takes address, port
 * and channel from the interface URL; open starts the connection; the connected handler joins the
 * channel. Received bytes pass through lines_ and parseFrame, and the frames that pass reach Qt's
 * queue. checkPeer uses a separate blocking socket.
 */
#include "VirtualBusDevice.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QUrl>

namespace {

// Where Qt's plugin looks when the interface names no port.
constexpr quint16 DefaultPort = 35468;

int remainingMs(const QDeadlineTimer &deadline)
{
    // Never negative, since the socket wait calls take -1 as no time limit.
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

VirtualBusDevice::VirtualBusDevice(const QString &interfaceName, QObject *parent)
    : QCanBusDevice(parent), socket_(new QTcpSocket(this))
{
    const QUrl url(interfaceName);
    const QString host = url.host();
    address_ = host.isEmpty() ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(host);
    port_ = quint16(url.port(DefaultPort));
    channel_ = url.fileName().toLatin1();
    // The object is still built; the fault is only recorded in error().
    if (!url.isValid() || address_.isNull() || !VirtualBusLine::isChannel(channel_))
        setError(QStringLiteral("Invalid interface '%1'.").arg(interfaceName), ConnectionError);

    connect(socket_, &QAbstractSocket::connected, this, [this] {
        // The join is written before ConnectedState is reported, so every frame written once
        // connected follows it on the socket.
        socket_->write("connect:" + channel_ + '\n');
        setState(ConnectedState);
    });
    connect(socket_, &QAbstractSocket::disconnected, this, [this] { setState(UnconnectedState); });
    // A connection refused or lost on the way in ends without "disconnected".
    connect(socket_, &QAbstractSocket::errorOccurred, this, [this] {
        setError(socket_->errorString(), ConnectionError);
        if (socket_->state() == QAbstractSocket::UnconnectedState)
            setState(UnconnectedState);
    });
    connect(socket_, &QIODevice::readyRead, this, &VirtualBusDevice::readLines);
}

VirtualBusDevice::Peer VirtualBusDevice::checkPeer(std::chrono::milliseconds timeout) const
{
    const QDeadlineTimer deadline(timeout);
    QTcpSocket probe;
    probe.connectToHost(address_, port_);
    if (!probe.waitForConnected(remainingMs(deadline)))
        return Peer::Nothing;
    probe.write("disconnect:" + channel_ + '\n');
    probe.flush();
    while (probe.state() == QAbstractSocket::ConnectedState && probe.bytesAvailable() == 0 && !deadline.hasExpired())
        probe.waitForReadyRead(remainingMs(deadline));
    return probe.state() == QAbstractSocket::UnconnectedState && probe.bytesAvailable() == 0 ? Peer::Bus
                                                                                             : Peer::NotABus;
}

bool VirtualBusDevice::open()
{
    socket_->connectToHost(address_, port_);
    // Returns at once; the outcome arrives later through the socket's signals.
    return true;
}

void VirtualBusDevice::close()
{
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write("disconnect:" + channel_ + '\n');
    // Whatever is still written goes out before the connection closes.
    socket_->disconnectFromHost();
    // While the socket is still closing, the disconnected handler sets the state instead.
    if (socket_->state() == QAbstractSocket::UnconnectedState)
        setState(UnconnectedState);
}

bool VirtualBusDevice::writeFrame(const QCanBusFrame &frame)
{
    if (state() != ConnectedState || !frame.isValid())
        return false;
    // Example: an extended frame 291 with payload 01 02 goes out as "can0:291#X#0102\n".
    socket_->write(channel_ + ':' + VirtualBusLine::formatFrame(frame));
    emit framesWritten(1);
    return true;
}

void VirtualBusDevice::readLines()
{
    QList<QCanBusFrame> frames;
    lines_.feed(socket_->readAll(), [&frames](QByteArrayView line) {
        if (std::optional<QCanBusFrame> frame = VirtualBusLine::parseFrame(line))
            frames.append(*frame);
    });
    // Every frame of one read is enqueued together; lines that fail to parse are dropped unsaid.
    enqueueReceivedFrames(frames);
}
