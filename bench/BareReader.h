#pragma once

// What the bus benchmarks share: the simulator's flood, and their yardstick, a bare Qt SerialBus
// reader on the same virtual bus, run as this benchmark again in a child process
// (--bare-reader), so the two readers share no process-wide locks.

#include "platform/ProgramDir.h"
#include "support/DevSim.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

namespace Bench {

// Both processes read the same monotonic clock.
inline qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The child: a plain QCanBusDevice on the main thread's event loop. It says "ready" once on the
// bus, "warm" at the first frame, then "done <ns>" each time it has read `frames` more.
inline int runBareReader(const QString &interfaceName, int frames)
{
    QCanBusDevice *device = QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), interfaceName);
    int count = -1;
    QObject::connect(device, &QCanBusDevice::stateChanged, [](QCanBusDevice::CanBusDeviceState state) {
        if (state == QCanBusDevice::ConnectedState)
            std::printf("ready\n");
        else if (state == QCanBusDevice::UnconnectedState)
            QCoreApplication::exit(1);
        std::fflush(stdout);
    });
    QObject::connect(device, &QCanBusDevice::framesReceived, [&] {
        for (const QCanBusFrame &frame : device->readAllFrames()) {
            if (frame.frameType() != QCanBusFrame::DataFrame || !frame.hasExtendedFrameFormat())
                continue;
            if (++count == 0)
                std::printf("warm\n");
            else if (count % frames == 0)
                std::printf("done %lld\n", nowNs());
            std::fflush(stdout);
        }
    });
    if (!device->connectDevice())
        return 1;
    return QCoreApplication::exec();
}

// Runs the child's part when this process is the child; its exit code then.
inline std::optional<int> runAsBareReader()
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) != QLatin1String("--bare-reader"))
        return std::nullopt;
    return runBareReader(arguments.value(2), arguments.value(3).toInt());
}

// The parent's handle on the child.
class BareReader {
public:
    BareReader(const QString &interfaceName, int frames)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--bare-reader"), interfaceName, QString::number(frames)});
    }
    ~BareReader()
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

// The frame floods repeat: a frame of no device's protocol that nobody answers.
inline const QString FloodFrame = QStringLiteral("10FF0103FF00112233445566");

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
// simulator's bus, and the bare reader on it. Null when all is up, else what failed.
inline const char *startFlood(const DevSim &sim, std::optional<BareReader> &bare, int frames)
{
    ProgramDir::setPath(QStringLiteral(TORNEL_BIN_DIR));
    if (!QFile::exists(ProgramDir::path() + QStringLiteral("/DLL/libUsbCAN.so")))
        return "build the UsbCAN target first";
    if (!sim.isReady())
        return "the simulator did not start";
    bare.emplace(sim.interfaceName(), frames);
    if (bare->waitFor(QStringLiteral("ready"), 10000).isNull())
        return "the bare reader did not connect";
    return nullptr;
}

} // namespace Bench
