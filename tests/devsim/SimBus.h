#pragma once

#include "SimFrame.h"

#include <QObject>
#include <QString>

class QCanBusDevice;

// The simulator's place on the bus.
class SimBus : public QObject {
    Q_OBJECT
public:
    explicit SimBus(QObject *parent = nullptr);
    ~SimBus() override;

    // Starts connecting to "plugin:interface"; connected() or failed() follows.
    void open(const QString &bus);
    bool send(const SimFrame &frame);

signals:
    void connected();
    void failed(const QString &reason);
    void frameReceived(const SimFrame &frame);

private:
    void readFrames();

    QCanBusDevice *device_ = nullptr;
};
