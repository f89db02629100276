#pragma once

#include "CommandChannel.h"
#include "FrameLog.h"
#include "SimBus.h"
#include "SimDevice.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>

// The simulator's core: its place on the bus, its control line and its log of the frames it
// has seen. Answer modules (SimModule) add what the devices do.
class Simulator : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString bus;
        QList<SimDevice> devices;
        QString catalogueFile; // the catalogue the devices come from, once it is read
    };

    // Sees every frame from the bus, after it is logged.
    using FrameHandler = std::function<void(const SimFrame &)>;
    // What a command answers on the control line: "ok", "ok <text>" or "error <text>".
    struct Answer {
        QString text;
        bool ok = true;

        static Answer error(const QString &text) { return {text, false}; }
    };
    using CommandHandler = std::function<Answer(const QStringList &arguments)>;

    explicit Simulator(Options options, QObject *parent = nullptr);

    void start();

    const Options &options() const { return options_; }
    const FrameLog &log() const { return log_; }

    void addFrameHandler(FrameHandler handler);
    void addCommand(const QString &name, CommandHandler handler);

    // Puts a frame on the bus; false when the bus refused it.
    bool send(const SimFrame &frame);
    // Puts the frames on the bus `delayMs` from now, at once when there is no delay.
    void sendAfter(const QList<SimFrame> &frames, int delayMs);
    // Goes off the bus for good, as a line cut would take it: a bus the simulator carries goes
    // with it, and everyone on it loses their connection.
    void leaveBus();
    // One line on the control line, for events of the modules' own.
    void event(const QString &line);

    // The played devices are the modules' shared state: a device whose address changes moves
    // (every module answers for it at the new address), and a factory reset brings back its
    // defaults. Modules that keep state of a device follow these signals.
    bool moveDevice(int fromAddress, int toAddress);
    void resetDevice(int address);

signals:
    void finished(int exitCode);
    void deviceMoved(int fromAddress, int toAddress);
    void deviceReset(int address);

private:
    void runCommand(const QString &line);
    void receive(const SimFrame &frame);
    void addCoreCommands();

    Options options_;
    SimBus bus_;
    CommandChannel control_;
    FrameLog log_;
    QList<FrameHandler> frameHandlers_;
    QHash<QString, CommandHandler> commands_;
};
