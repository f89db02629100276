#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class CUsbCan;

// Runs the device simulator tornel-devsim on a virtual CAN bus of its own (a free port on
// 127.0.0.1) for one test, and points this process's adapter library at that bus through
// USBCAN_BUS. The simulator carries the bus, so it starts first.
class DevSim {
public:
    // A frame the simulator saw on the bus.
    struct Frame {
        uint32_t id = 0;
        QByteArray data;
        bool extended = true;
    };
    using FramePredicate = std::function<bool(const Frame &)>;

    // Starts the simulator with extra arguments (e.g. {"--device", "7:2"}) and waits until it
    // is on the bus; isReady() tells whether it got there.
    explicit DevSim(const QStringList &arguments = {});
    ~DevSim();

    bool isReady() const { return ready_; }
    quint16 port() const { return port_; }
    // "tcp://127.0.0.1:PORT/can0", the interface for the virtualcan plugin.
    QString interfaceName() const;

    // Runs one simulator command and returns its answer line ("ok ...", "error ..."); empty when
    // none came within the timeout.
    QString command(const QString &line, int timeoutMs = 5000);

    // Waits for a frame after the last one a wait returned that the predicate accepts.
    std::optional<Frame> waitForRx(const FramePredicate &predicate, int timeoutMs = 5000);
    // Waits for the next event line that starts with `prefix`.
    bool waitForEvent(const QString &prefix, int timeoutMs = 5000);

    // Every frame the simulator has reported so far.
    const QList<Frame> &received() const { return received_; }

    static FramePredicate frameIs(uint32_t id, const QByteArray &data);

    // The bus forwards frames to a peer once it has taken in the peer's greeting, which the
    // peer's first frame follows: true once the simulator has seen a probe frame the link sent,
    // so frames nobody asked for reach the link from then on.
    bool joinedBy(CUsbCan &link);

private:
    bool start(const QStringList &arguments);
    // Reads what the simulator has written; false when nothing came within the timeout.
    bool readMore(int timeoutMs);
    void takeLine(const QString &line);

    QProcess process_;
    quint16 port_ = 0;
    bool ready_ = false;
    QByteArray pending_;
    QList<Frame> received_;
    qsizetype nextFrame_ = 0;
    QStringList events_;
};
