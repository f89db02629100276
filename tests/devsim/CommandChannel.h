#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The simulator's control line: commands arrive on standard input, one per line; events and
// answers leave on standard output, one per line, flushed at once so a test can wait for them.
class CommandChannel : public QObject {
    Q_OBJECT
public:
    explicit CommandChannel(QObject *parent = nullptr);

    void write(const QString &line);

signals:
    void commandReceived(const QString &line);
    // Standard input closed: whoever drove the simulator is gone.
    void closed();

private:
    void readInput();

    QSocketNotifier *notifier_;
    QByteArray pending_;
};
