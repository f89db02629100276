#pragma once

// What the bus benchmarks share: the simulator's flood, and their yardstick, the fastest plain
// reader of the same transport: a socket that joins the virtual bus, reads and splits lines and
// counts the flood's. It runs as this benchmark again in a child process (--line-reader), so
// the two readers share no process-wide locks.

#include "link/FrameText.h"
#include "link/Paket.h"
#include "link/UsbCan.h"
#include "platform/ProgramDir.h"
#include "support/DevSim.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Bench {

// Both processes read the same monotonic clock.
inline qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The frame floods repeat: a frame of no device's protocol that nobody answers.
inline const QString FloodFrame = QStringLiteral("10FF0103FF00112233445566");

// The frame the line reader announces itself with; the link's own probe (DevSim::joinedBy) is
// another, so the simulator tells the two apart.
inline const QString LineReaderProbe = QStringLiteral("01020305");

// A frame text as the bus carries it to its peers: "<raw id>#X#<data in hex>".
inline QByteArray busLine(const QString &frameText)
{
    const FrameText frame = FrameText::parse(frameText);
    return QByteArray::number(RawId::pack(frame.id)) + "#X#" +
           QByteArray(reinterpret_cast<const char *>(frame.data.data()), frame.dataCount).toHex();
}

inline bool writeAll(int socket, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(socket, bytes.constData() + done, size_t(bytes.size() - done));
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// The child: joins the bus on a blocking socket, sends its probe frame and says "ready"; then
// reads, splits lines and says "done <ns>" each time it has counted `frames` more flood lines.
// Other lines (probes, anything else) are not counted.
inline int runLineReader(const QString &interfaceName, int frames)
{
    const QUrl url(interfaceName);
    const QByteArray channel = url.fileName().toLatin1();
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(url.port()));
    if (socket < 0 || inet_pton(AF_INET, url.host().toLatin1().constData(), &address.sin_addr) != 1 ||
        ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return 1;
    // The bus takes a peer's greeting before the frames that follow it on the same connection.
    if (!writeAll(socket, "connect:" + channel + '\n' + channel + ':' + busLine(LineReaderProbe) + '\n'))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    const QByteArray flood = busLine(FloodFrame);
    std::vector<char> buffer(1 << 20);
    size_t kept = 0; // the start of a line the last read cut
    qint64 count = 0;
    for (;;) {
        const ssize_t got = ::read(socket, buffer.data() + kept, buffer.size() - kept);
        if (got <= 0)
            return got == 0 ? 0 : 1;
        const char *start = buffer.data();
        const char *end = buffer.data() + kept + got;
        while (const char *newline = static_cast<const char *>(std::memchr(start, '\n', size_t(end - start)))) {
            if (newline - start == flood.size() && std::memcmp(start, flood.constData(), size_t(flood.size())) == 0 &&
                ++count % frames == 0) {
                std::printf("done %lld\n", nowNs());
                std::fflush(stdout);
            }
            start = newline + 1;
        }
        kept = size_t(end - start);
        // A line longer than the buffer is no frame of the flood.
        if (kept == buffer.size())
            kept = 0;
        std::memmove(buffer.data(), start, kept);
    }
}

// Runs the child's part when this process is the child; its exit code then.
inline std::optional<int> runAsLineReader(int argc, char *argv[])
{
    if (argc != 4 || std::strcmp(argv[1], "--line-reader") != 0)
        return std::nullopt;
    return runLineReader(QString::fromLatin1(argv[2]), std::atoi(argv[3]));
}

// The parent's handle on the child.
class LineReader {
public:
    LineReader(const QString &interfaceName, int frames)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--line-reader"), interfaceName, QString::number(frames)});
    }
    ~LineReader()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }

    // The rest of the next line that starts with `word`; null when none came in time.
    QString waitFor(const QString &word, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            while (process_.canReadLine()) {
                const QString line = QString::fromLatin1(process_.readLine()).trimmed();
                if (line.startsWith(word))
                    return line.mid(word.size()).trimmed();
            }
            if (!process_.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))) &&
                process_.state() != QProcess::Running)
                break;
        }
        return QString();
    }

private:
    QProcess process_;
};

// Has the simulator put `frames` flood frames on the bus as fast as it can; false when it
// refused.
inline bool flood(DevSim &sim, int frames)
{
    return sim.command(QStringLiteral("flood %1 %2").arg(frames).arg(FloodFrame)).startsWith(QLatin1String("ok"));
}

// What a benchmark says when it cannot measure; its exit code.
inline int fail(const char *message)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), message);
    return 1;
}

// What every flood benchmark starts with: the adapter library beside the program, the
// simulator's bus, the line reader on it and then the link, each known to the bus before any
// frame is sent. Null when all is up, else what failed.
inline const char *startFlood(DevSim &sim, std::optional<LineReader> &reader, CUsbCan &link, int frames)
{
    ProgramDir::setPath(QStringLiteral(TORNEL_BIN_DIR));
    if (!QFile::exists(ProgramDir::path() + QStringLiteral("/DLL/libUsbCAN.so")))
        return "build the UsbCAN target first";
    if (!sim.isReady())
        return "the simulator did not start";
    reader.emplace(sim.interfaceName(), frames);
    const FrameText probe = FrameText::parse(LineReaderProbe);
    if (reader->waitFor(QStringLiteral("ready"), 10000).isNull() ||
        !sim.waitForRx(DevSim::frameIs(RawId::pack(probe.id), QByteArray()), 10000))
        return "the line reader did not join the bus";
    if (!link.LoadDll() || link.Connect() != 0)
        return "the link did not connect";
    if (!sim.joinedBy(link))
        return "the link did not join the bus";
    return nullptr;
}

} // namespace Bench
