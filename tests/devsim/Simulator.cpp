/*
 * Connects the bus and the control channel to the simulator's handlers. Frames from the bus are
 * logged, reported as "rx" events and handed to every frame handler in the order they were added.
 * Command lines are looked up by name and answered with exactly one "ok" or "error" line. The core
 * commands are registered before the modules install, so a module can replace one by using the
 * same name. finished carries 1 when the bus fails and 0 on "quit" or when the control channel
 * closes.
 */
#include "Simulator.h"

#include "SimModule.h"

#include <QTimer>

Simulator::Simulator(Options options, QObject *parent) : QObject(parent), options_(std::move(options))
{
    connect(&bus_, &SimBus::frameReceived, this, &Simulator::receive);
    connect(&bus_, &SimBus::connected, this, [this] { event(QStringLiteral("ready")); });
    connect(&bus_, &SimBus::failed, this, [this](const QString &reason) {
        event(QStringLiteral("failed ") + reason);
        emit finished(1);
    });
    connect(&control_, &CommandChannel::commandReceived, this, &Simulator::runCommand);
    connect(&control_, &CommandChannel::closed, this, [this] { emit finished(0); });
    addCoreCommands();
    // Runs after addCoreCommands: QHash::insert replaces an existing entry, so a module's command
    // of a core name wins.
    SimModule::installAll(*this);
}

void Simulator::start()
{
    bus_.open(options_.bus);
}

void Simulator::addFrameHandler(FrameHandler handler)
{
    frameHandlers_.append(std::move(handler));
}

void Simulator::addCommand(const QString &name, CommandHandler handler)
{
    commands_.insert(name, std::move(handler));
}

bool Simulator::send(const SimFrame &frame)
{
    return bus_.send(frame);
}

void Simulator::sendAfter(const QList<SimFrame> &frames, int delayMs)
{
    // A delay of zero or less sends the frames at once, before sendAfter returns.
    if (delayMs <= 0) {
        for (const SimFrame &frame : frames)
            send(frame);
        return;
    }
    // The frames are captured by value. With this as the timer's context, the send is dropped if
    // the simulator is destroyed first.
    QTimer::singleShot(delayMs, this, [this, frames] {
        for (const SimFrame &frame : frames)
            send(frame);
    });
}

void Simulator::leaveBus()
{
    bus_.leave();
    event(QStringLiteral("left the bus"));
}

void Simulator::event(const QString &line)
{
    control_.write(line);
}

bool Simulator::moveDevice(int fromAddress, int toAddress)
{
    bool moved = false;
    // Every device at fromAddress moves, not just the first, and the signal goes out only when at
    // least one matched.
    for (SimDevice &device : options_.devices)
        if (device.address == fromAddress) {
            device.address = toAddress;
            moved = true;
        }
    if (moved)
        emit deviceMoved(fromAddress, toAddress);
    return moved;
}

void Simulator::resetDevice(int address)
{
    emit deviceReset(address);
}

void Simulator::receive(const SimFrame &frame)
{
    // The frame is logged before the handlers run, so a handler that runs "count" already sees it
    // counted.
    log_.append(frame);
    event(QStringLiteral("rx ") + frame.toText());
    for (const FrameHandler &handler : std::as_const(frameHandlers_))
        handler(frame);
}

void Simulator::runCommand(const QString &line)
{
    // SkipEmptyParts drops repeated spaces: "send  1 2" gives the name "send" and the arguments
    // "1" and "2".
    QStringList arguments = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString name = arguments.takeFirst();
    const auto command = commands_.constFind(name);
    const Answer answer = command == commands_.constEnd() ? Answer::error(QStringLiteral("unknown command ") + name)
                                                          : (*command)(arguments);
    const QString word = answer.ok ? QStringLiteral("ok") : QStringLiteral("error");
    // A default Answer prints "ok", Answer{"5"} prints "ok 5", and Answer::error("x") prints
    // "error x".
    event(answer.text.isEmpty() ? word : word + QLatin1Char(' ') + answer.text);
}

void Simulator::addCoreCommands()
{
    addCommand(QStringLiteral("quit"), [this](const QStringList &) {
        emit finished(0);
        return Answer();
    });
    // How many frames the log holds.
    addCommand(QStringLiteral("count"),
               [this](const QStringList &) { return Answer{QString::number(log_.frames().size())}; });
    // How many lines the virtual bus has refused.
    addCommand(QStringLiteral("dropped"),
               [this](const QStringList &) { return Answer{QString::number(bus_.droppedLines())}; });
    addCommand(QStringLiteral("clear"), [this](const QStringList &) {
        log_.clear();
        return Answer();
    });
}
