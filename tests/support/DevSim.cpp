/*
 * Drives the tornel-devsim process through its standard input and output: a command is one written
 * line, and everything the simulator prints is read back line by line. readMore is the only
 * reader; it cuts the output into lines, and takeLine keeps lines beginning with rx as parsed
 * frames in received_ and all other lines as events in events_. command, waitForRx and
 * waitForEvent each loop on readMore until their deadline, so any of them can take in lines meant
 * for the others. waitForRx moves nextFrame_ past every frame it looks at, while waitForEvent
 * removes the events it looks at, matching or not.
 */
#include "support/DevSim.h"

#include "link/UsbCan.h"

#include <QDeadlineTimer>
#include <QTcpServer>

namespace {

// Listening on port 0 makes the system pick a free port; on failure 0 is returned, which start
// treats as failure. The probe closes when the function returns, so the port is free but not held.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Word 1 is a hex identifier, and exactly 8 digits marks it extended; word 2 is hex data. For
// example, "rx 00204064" gives an extended id 0x00204064 with no data. A missing or non-hex
// identifier gives nullopt.
std::optional<DevSim::Frame> parseFrame(const QStringList &words)
{
    bool ok = false;
    DevSim::Frame frame;
    frame.id = words.value(1).toUInt(&ok, 16);
    frame.extended = words.value(1).size() == 8;
    frame.data = QByteArray::fromHex(words.value(2).toLatin1());
    return ok ? std::optional(frame) : std::nullopt;
}

} // namespace

DevSim::DevSim(const QStringList &arguments)
{
    // A port picked free can be taken by another test before the simulator binds it.
    for (int attempt = 0; attempt < 3 && !ready_; ++attempt)
        ready_ = start(arguments);
    // USBCAN_BUS is set only when the simulator is up.
    if (ready_)
        qputenv("USBCAN_BUS", "virtualcan:" + interfaceName().toLatin1());
}

DevSim::~DevSim()
{
    // Asks the simulator to quit, and kills it if it has not ended within 3 s.
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.write("quit\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString DevSim::interfaceName() const
{
    return QStringLiteral("tcp://127.0.0.1:%1/can0").arg(port_);
}

bool DevSim::start(const QStringList &arguments)
{
    port_ = freePort();
    if (port_ == 0)
        return false;
    process_.setProgram(QStringLiteral(TORNEL_BIN_DIR "/tornel-devsim"));
    process_.setArguments(QStringList{QStringLiteral("--port"), QString::number(port_)} + arguments);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.canbus*=false"));
    process_.setProcessEnvironment(environment);
    // Events left from an earlier failed attempt must not satisfy the wait for "ready".
    events_.clear();
    process_.start();
    if (!process_.waitForStarted(5000))
        return false;
    if (waitForEvent(QStringLiteral("ready"), 10000))
        return true;
    process_.kill();
    process_.waitForFinished(3000);
    return false;
}

QString DevSim::command(const QString &line, int timeoutMs)
{
    // Events from before the command are dropped, so no earlier answer is taken for this command's
    // answer.
    events_.clear();
    process_.write(line.toUtf8() + '\n');
    process_.waitForBytesWritten(timeoutMs);
    const QDeadlineTimer deadline(timeoutMs);
    // Events that come before the answer stay for later waits.
    qsizetype looked = 0;
    for (;;) {
        for (; looked < events_.size(); ++looked) {
            const QString event = events_[looked];
            if (event == QLatin1String("ok") || event.startsWith(QLatin1String("ok ")) ||
                event.startsWith(QLatin1String("error"))) {
                events_.removeAt(looked);
                return event;
            }
        }
        // Returns empty once the deadline has passed or the process has stopped.
        if (!readMore(int(deadline.remainingTime())))
            return QString();
    }
}

std::optional<DevSim::Frame> DevSim::waitForRx(const FramePredicate &predicate, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // nextFrame_ also moves past frames the predicate rejects, so later waits never look at
        // them again.
        for (; nextFrame_ < received_.size(); ++nextFrame_)
            if (predicate(received_[nextFrame_]))
                return received_[nextFrame_++];
        if (!readMore(int(deadline.remainingTime())))
            return std::nullopt;
    }
}

bool DevSim::waitForEvent(const QString &prefix, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Events that do not match are dropped along the way.
        while (!events_.isEmpty())
            if (events_.takeFirst().startsWith(prefix))
                return true;
        if (!readMore(int(deadline.remainingTime())))
            return false;
    }
}

DevSim::FramePredicate DevSim::frameIs(uint32_t id, const QByteArray &data)
{
    return [id, data](const Frame &frame) { return frame.extended && frame.id == id && frame.data == data; };
}

bool DevSim::readMore(int timeoutMs)
{
    if (process_.state() != QProcess::Running || timeoutMs <= 0)
        return false;
    // Output that is already buffered is read without waiting.
    if (process_.bytesAvailable() == 0 && !process_.waitForReadyRead(timeoutMs))
        return false;
    pending_ += process_.readAllStandardOutput();
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        // trimmed also removes a trailing carriage return; a partial last line stays in pending_
        // until its line feed arrives.
        takeLine(QString::fromUtf8(pending_.left(end)).trimmed());
        pending_.remove(0, end + 1);
    }
    return true;
}

void DevSim::takeLine(const QString &line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.value(0) == QLatin1String("rx")) {
        if (const std::optional<Frame> frame = parseFrame(words))
            received_.append(*frame);
        return;
    }
    events_.append(line);
}

bool DevSim::joinedBy(CUsbCan &link)
{
    // Succeeds only if the send returns 0 and the simulator reports that frame within the default
    // 5 s.
    return link.Send(QStringLiteral("01020304")) == 0 && waitForRx(frameIs(0x00204064, QByteArray()));
}
