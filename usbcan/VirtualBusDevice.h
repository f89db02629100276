#pragma once

#include "VirtualBusLine.h"

#include <QCanBusDevice>
#include <QHostAddress>
#include <chrono>

class QTcpSocket;

// A channel of Qt's virtual CAN bus ("tcp://127.0.0.1:35468/can0"), spoken by the library
// itself in the protocol of Qt's virtualcan plugin. The plugin would do, but it believes every
// line it receives: one malformed line from whoever carries the bus ends the program inside
// it. And with nothing on the port it carries the bus itself, in the program, open to every
// local process. This device checks every line and never carries the bus.
class VirtualBusDevice : public QCanBusDevice {
public:
    enum class Peer { Bus, Nothing, NotABus };

    // error() is set when the interface names no channel of the virtual bus.
    explicit VirtualBusDevice(const QString &interfaceName, QObject *parent = nullptr);

    // Whether a virtual bus answers at the address, asked on a connection of its own and
    // waited for in place. A bus hangs up on a peer that says goodbye before it joins a
    // channel, and says nothing to it; a service that answers anything, or not at all
    // within `timeout`, is not a bus.
    Peer checkPeer(std::chrono::milliseconds timeout) const;

    bool writeFrame(const QCanBusFrame &frame) override;
    QString interpretErrorFrame(const QCanBusFrame &) override { return QString(); }

protected:
    bool open() override;
    void close() override;

private:
    void readLines();

    QHostAddress address_;
    quint16 port_ = 0;
    QByteArray channel_;
    QTcpSocket *socket_;
    BusLineSplitter lines_;
};
