#pragma once

#include "VirtualBusLine.h"

#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// Qt's virtual CAN bus on a port of 127.0.0.1, carried by the simulator. It speaks the line
// protocol of Qt's virtualcan plugin, so the program and Qt's own tools join it as they would
// join the plugin's bus. Unlike the plugin's bus it passes on well-formed frames only: the
// plugin's peers take every line they are handed on trust, and one malformed line from any
// local process would end each of them. What it refuses it counts.
class VirtualBusServer : public QObject {
    Q_OBJECT
public:
    explicit VirtualBusServer(QObject *parent = nullptr);

    // Starts carrying the bus; false when the port is taken.
    bool listen(quint16 port);

    // Stops carrying the bus: no one can join it, and every peer is hung up on.
    void close();

    // Puts a frame of the simulator's own on `channel`, for every peer that joined it.
    void send(QByteArrayView channel, const QCanBusFrame &frame);

    // Lines refused: malformed, of no known kind, or too long.
    qint64 droppedLines() const { return dropped_; }

signals:
    // A well-formed frame a peer put on `channel`.
    void frameReceived(const QByteArray &channel, const QCanBusFrame &frame);

private:
    struct Peer;

    void accept();
    void readLines(Peer *peer);
    void takeLine(Peer *peer, QByteArrayView line);
    // Writes `line` to every peer on `channel` but `from`.
    void relay(const Peer *from, QByteArrayView channel, const QByteArray &line);

    QTcpServer server_;
    QList<Peer *> peers_;
    qint64 dropped_ = 0;
};
