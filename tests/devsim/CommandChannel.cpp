#include "CommandChannel.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <unistd.h>

CommandChannel::CommandChannel(QObject *parent)
    : QObject(parent), notifier_(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this)),
      outputReady_(new QSocketNotifier(STDOUT_FILENO, QSocketNotifier::Write, this))
{
    connect(notifier_, &QSocketNotifier::activated, this, &CommandChannel::readInput);
    outputReady_->setEnabled(false);
    connect(outputReady_, &QSocketNotifier::activated, this, &CommandChannel::writeOut);
}

CommandChannel::~CommandChannel()
{
    // At exit the driver is waiting for the last answers: they go out even if that has to wait.
    qsizetype written = 0;
    while (written < outgoing_.size()) {
        const ssize_t count =
            ::write(STDOUT_FILENO, outgoing_.constData() + written, size_t(outgoing_.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += count;
    }
}

void CommandChannel::write(const QString &line)
{
    outgoing_ += line.toUtf8() + '\n';
    if (!outputReady_->isEnabled())
        writeOut();
}

void CommandChannel::writeOut()
{
    // A pipe that polls writable takes PIPE_BUF bytes without blocking; a file always does.
    qsizetype written = 0;
    while (written < outgoing_.size()) {
        pollfd output{STDOUT_FILENO, POLLOUT, 0};
        if (::poll(&output, 1, 0) != 1)
            break;
        if (!(output.revents & POLLOUT)) {
            // The driver is gone: nobody is left to read what waits.
            written = outgoing_.size();
            break;
        }
        const size_t chunk = size_t(std::min<qsizetype>(outgoing_.size() - written, PIPE_BUF));
        const ssize_t count = ::write(STDOUT_FILENO, outgoing_.constData() + written, chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // The driver is gone: nobody is left to read what waits.
            written = outgoing_.size();
            break;
        }
        written += count;
    }
    outgoing_.remove(0, written);
    outputReady_->setEnabled(!outgoing_.isEmpty());
}

void CommandChannel::readInput()
{
    char chunk[4096];
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (count <= 0) {
        notifier_->setEnabled(false);
        emit closed();
        return;
    }
    pending_.append(chunk, count);
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        if (!line.isEmpty())
            emit commandReceived(line);
    }
}
