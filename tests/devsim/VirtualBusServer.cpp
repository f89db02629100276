#include "VirtualBusServer.h"

#include <QTcpSocket>

// One connection, with the channels it joined. It goes with deleteLater: a peer can hang up
// in the middle of its own lines.
struct VirtualBusServer::Peer : QObject {
    Peer(QTcpSocket *socket, QObject *parent) : QObject(parent), socket(socket) { socket->setParent(this); }

    QTcpSocket *socket;
    BusLineSplitter lines;
    QByteArrayList channels;
};

VirtualBusServer::VirtualBusServer(QObject *parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &VirtualBusServer::accept);
}

bool VirtualBusServer::listen(quint16 port)
{
    return server_.listen(QHostAddress::LocalHost, port);
}

void VirtualBusServer::close()
{
    server_.close();
    // A peer hung up on leaves the list at once.
    const QList<Peer *> peers = peers_;
    for (Peer *peer : peers)
        peer->socket->abort();
}

void VirtualBusServer::send(QByteArrayView channel, const QCanBusFrame &frame)
{
    relay(nullptr, channel, VirtualBusLine::formatFrame(frame));
}

void VirtualBusServer::accept()
{
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        auto *peer = new Peer(socket, this);
        peers_.append(peer);
        connect(socket, &QIODevice::readyRead, this, [this, peer] { readLines(peer); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, peer] {
            peers_.removeOne(peer);
            peer->deleteLater();
        });
    }
}

void VirtualBusServer::readLines(Peer *peer)
{
    const qint64 overlong = peer->lines.overlong();
    peer->lines.feed(peer->socket->readAll(), [this, peer](QByteArrayView line) {
        // What a peer says after its goodbye is not heard.
        if (peer->socket->state() == QAbstractSocket::ConnectedState)
            takeLine(peer, line);
    });
    dropped_ += peer->lines.overlong() - overlong;
}

void VirtualBusServer::takeLine(Peer *peer, QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) {
        const QByteArrayView head = line.first(colon);
        const QByteArrayView rest = line.sliced(colon + 1);
        if (head == "connect" && VirtualBusLine::isChannel(rest)) {
            if (!peer->channels.contains(rest))
                peer->channels.append(rest.toByteArray());
            return;
        }
        // As the plugin's bus does: the peer leaves the channel and is hung up on.
        if (head == "disconnect") {
            peer->channels.removeAll(rest);
            peer->socket->disconnectFromHost();
            return;
        }
        if (VirtualBusLine::isChannel(head))
            if (const std::optional<QCanBusFrame> frame = VirtualBusLine::parseFrame(rest)) {
                relay(peer, head, VirtualBusLine::formatFrame(*frame));
                emit frameReceived(head.toByteArray(), *frame);
                return;
            }
    }
    ++dropped_;
}

void VirtualBusServer::relay(const Peer *from, QByteArrayView channel, const QByteArray &line)
{
    // A copy: a write that fails can hang a peer up and take it off the list.
    const QList<Peer *> peers = peers_;
    for (Peer *peer : peers)
        if (peer != from && peer->socket->state() == QAbstractSocket::ConnectedState &&
            peer->channels.contains(channel))
            peer->socket->write(line);
}
