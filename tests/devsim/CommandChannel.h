#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The simulator's control line: commands arrive on standard input, one per line; events and
// answers leave on standard output, one per line, passed on at once so a test can wait for them.
// Output never blocks: a driver that reads its end late (a test busy-waiting while a peer floods
// the bus, each flooded frame an "rx" line) must not stop the simulator relaying the bus; lines
// wait in memory until the pipe takes them, and whatever is left goes out at exit.
class CommandChannel : public QObject {
    Q_OBJECT
public:
    explicit CommandChannel(QObject *parent = nullptr);
    ~CommandChannel() override;

    void write(const QString &line);

signals:
    void commandReceived(const QString &line);
    // Standard input closed: whoever drove the simulator is gone.
    void closed();

private:
    void readInput();
    // Writes what the output takes without waiting; the rest waits for the output to drain.
    void writeOut();

    QSocketNotifier *notifier_;
    QSocketNotifier *outputReady_;
    QByteArray pending_;
    QByteArray outgoing_;
};
