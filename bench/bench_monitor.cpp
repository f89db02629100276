// The CAN monitor under a flood: the device simulator floods the virtual bus while the program's
// link and monitor (window shown offscreen, monitoring on) take every frame, side by side with a
// bare Qt SerialBus reader on the same bus (this program again in a child process). Prints both
// rates, frames lost, the longest stall of the event loop (lateness of a 10 ms probe timer), the
// memory held per frame (resident growth over the flood, exchange log included) and the time to
// save the captured rows as a text file.

#include "BareReader.h"
#include "link/PaketGridModel.h"
#include "link/SaveGridToTextFile.h"
#include "link/ShowPaketsForm.h"
#include "link/UsbCan.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int Frames = 1000000;
constexpr int ProbeMs = 10;

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// How late a timer of ProbeMs ticks: the longest time the event loop was kept from running.
// On a machine shared with other work much of a late tick may be time the scheduler gave to
// others, so the probe also tells how much of each interval the GUI thread itself was busy.
class StallProbe {
public:
    StallProbe()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = Bench::nowNs();
            const qint64 cpu = threadCpuNs();
            if (last_ != 0) {
                longestNs_ = std::max(longestNs_, now - last_ - qint64(ProbeMs) * 1000000);
                longestBusyNs_ = std::max(longestBusyNs_, cpu - lastCpu_);
            }
            last_ = now;
            lastCpu_ = cpu;
        });
        timer_.start(ProbeMs);
    }
    double longestMs() const { return longestNs_ / 1e6; }
    double longestBusyMs() const { return longestBusyNs_ / 1e6; }

private:
    QTimer timer_;
    qint64 last_ = 0;
    qint64 lastCpu_ = 0;
    qint64 longestNs_ = 0;
    qint64 longestBusyNs_ = 0;
};

// Runs the event loop until `done` or the deadline.
template <class Done> bool runUntil(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_LOGGING_RULES", "qt.canbus*=false");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const std::optional<int> code = Bench::runAsBareReader())
        return *code;

    DevSim sim;
    std::optional<Bench::BareReader> bare;
    if (const char *failure = Bench::startFlood(sim, bare, Frames))
        return Bench::fail(failure);
    if (!UsbCan.LoadDll() || UsbCan.Connect() != 0)
        return Bench::fail("the link did not connect");

    TShowPaketsForm monitor;
    monitor.show();
    monitor.CheckBox_CanMonitor->click();
    // Both readers are on the bus once each has had a first frame.
    sim.command(QStringLiteral("send ") + Bench::FloodFrame);
    if (!runUntil([&] { return monitor.Rows->frameRows() > 0; }, 10000) ||
        bare->waitFor(QStringLiteral("warm"), 5000).isNull())
        return Bench::fail("a reader missed the first frame");
    monitor.ClearClick();
    UsbCan.Log.clear();
    UsbCan.Log.squeeze();
    // The flood starts just after a drain, so the timer's phase is the same in every run.
    bool drained = false;
    const auto drains = QObject::connect(monitor.Timer_checkRx, &Timer::timeout, [&] { drained = true; });
    runUntil([&] { return drained; }, 3000);
    QObject::disconnect(drains);

    const qint64 residentBefore = residentBytes();
    StallProbe probe;
    const qint64 startNs = Bench::nowNs();
    if (!Bench::flood(sim, Frames))
        return Bench::fail("the simulator refused the flood");
    // Each batch of rows the monitor shows: when, and how many it has by then.
    QList<std::pair<qint64, qsizetype>> batches;
    QObject::connect(monitor.Rows, &PaketGridModel::published, [&] {
        batches.append({Bench::nowNs(), monitor.Rows->frameRows()});
    });
    runUntil([&] { return monitor.Rows->frameRows() >= Frames; }, 120000);
    const qint64 monitorDoneNs = batches.isEmpty() ? 0 : batches.last().first;
    const double stallMs = probe.longestMs();
    const double busyMs = probe.longestBusyMs();
    const qint64 residentAfter = residentBytes();
    const qsizetype shown = monitor.Rows->frameRows();
    const qint64 bareDoneNs = bare->waitFor(QStringLiteral("done"), 60000).toLongLong();
    if (bareDoneNs == 0)
        return Bench::fail("the bare reader did not get every frame");

    const double bareRate = Frames / ((bareDoneNs - startNs) / 1e9);
    const double monitorRate = shown / ((monitorDoneNs - startNs) / 1e9);
    // The receive timer drains once a second, so the last frames wait up to a second for it;
    // between the first and the last full drain the monitor keeps pace with the bus.
    double steadyRate = 0;
    for (qsizetype i = 1; i + 1 < batches.size(); ++i)
        if (batches[i].second - batches[0].second > 0 && batches[i].second < Frames)
            steadyRate = (batches[i].second - batches[0].second) / ((batches[i].first - batches[0].first) / 1e9);

    std::printf("frames flooded:                  %d\n", Frames);
    std::printf("bare QCanBusDevice reader:       %.0f frames/s\n", bareRate);
    std::printf("link + monitor (1000 ms timer):  %.0f frames/s to the last row shown\n", monitorRate);
    std::printf("ratio monitor / bare:            %.3f\n", monitorRate / bareRate);
    if (steadyRate > 0)
        std::printf("monitor between full drains:     %.0f frames/s (ratio %.3f)\n", steadyRate, steadyRate / bareRate);
    std::printf("frames lost:                     %lld\n", qint64(Frames - shown));
    std::printf("longest event-loop stall:        %.1f ms (10 ms probe timer's lateness)\n", stallMs);
    std::printf("  of it the GUI thread's work:   %.1f ms at most in one probe interval\n", busyMs);
    std::printf("held per frame:                  %.1f bytes (resident growth, exchange log included)\n",
                double(residentAfter - residentBefore) / shown);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("capture.txt"));
    QElapsedTimer clock;
    clock.start();
    SaveGridToTextFile(path, *monitor.Rows);
    const qint64 saveMs = clock.elapsed();
    std::printf("save of %lld rows:            %lld ms, %.1f MB\n", qint64(shown), saveMs,
                QFileInfo(path).size() / 1e6);
    monitor.ClearClick();
    std::printf("resident after Очистить:         %.1f MB above the start of the flood, %.1f MB of it the "
                "exchange log, which the monitor never clears\n",
                (residentBytes() - residentBefore) / 1e6, UsbCan.Log.capacity() * double(sizeof(TPaket)) / 1e6);
    UsbCan.Disconnect();
    return 0;
}
