#pragma once

#include "SimFrame.h"

#include <QObject>
#include <QString>

class QCanBusDevice;
class QCanBusFrame;
class VirtualBusServer;

// The simulator's place on the bus. A virtual bus it carries itself, so that only well-formed
// frames travel on it; any other bus it joins through its Qt SerialBus plugin.
class SimBus : public QObject {
    Q_OBJECT
public:
    explicit SimBus(QObject *parent = nullptr);
    ~SimBus() override;

    // Starts connecting to "plugin:interface"; connected() or failed() follows.
    void open(const QString &bus);
    bool send(const SimFrame &frame);
    // Closes the bus (or the connection to it) for good; no failure is reported.
    void leave();

    // Lines the virtual bus refused.
    qint64 droppedLines() const;

signals:
    void connected();
    void failed(const QString &reason);
    void frameReceived(const SimFrame &frame);

private:
    void carryVirtualBus(const QString &interfaceName);
    void joinBus(const QString &plugin, const QString &interfaceName);
    void readFrames();
    void take(const QCanBusFrame &frame);

    QCanBusDevice *device_ = nullptr;
    VirtualBusServer *server_ = nullptr;
    QByteArray channel_; // of the virtual bus
};
