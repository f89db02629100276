// The CAN monitor under a flood: the device simulator floods the virtual bus while the program's
// link and monitor (window shown, monitoring on) take every frame, beside the fastest plain
// reader of the same bus (a socket that splits lines, this program again in a child process).
// Floods several rounds in a row without clearing anything, as a long run with monitoring on
// does, and prints for each round, beside its target:
// - the longest stall of the GUI thread, as a probe sees it: another thread posts an event and
//   waits for the GUI thread to answer it (target at most 50 ms in a real window);
// - frames lost (target 0);
// - the memory held per frame: resident growth over the round, exchange log included (target
//   at most 100 bytes);
// - the time from the last frame on the bus (when the plain reader has it) to the last row
//   shown; the 1 s receive timer bounds it;
// then the worst round against the targets, and the time to save the captured rows as a text
// file.
//
// The window is a real one: without a display the benchmark runs itself again under xvfb-run
// (-a, a screen of 1280x1024x24); under a display it uses that one. --offscreen measures the
// offscreen platform instead.

#include "LineReader.h"
#include "link/PaketGridModel.h"
#include "link/SaveGridToTextFile.h"
#include "link/ShowPaketsForm.h"
#include "link/UsbCan.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Frames = 1000000;
// A long run: the grid and the exchange log grow round after round, so the later rounds show
// what growing a large capture costs.
constexpr int Rounds = 3;
constexpr double TargetStallMs = 50;
constexpr double TargetBytesPerFrame = 100;
constexpr int ReceiveIntervalMs = 1000;

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The calling thread's time on a CPU and its time waiting in the run queue for one, in ns, as
// the scheduler counts them.
struct ThreadTimes {
    qint64 cpuNs = 0;
    qint64 queuedNs = 0;
};

ThreadTimes threadTimes()
{
    ThreadTimes times;
    if (FILE *file = std::fopen("/proc/thread-self/schedstat", "r")) {
        long long cpu = 0;
        long long queued = 0;
        if (std::fscanf(file, "%lld %lld", &cpu, &queued) == 2)
            times = {cpu, queued};
        std::fclose(file);
    }
    return times;
}

// The longest time the GUI thread kept a posted event waiting. A thread of its own posts one
// event at a time, a moment after the last was answered, and the GUI thread's event loop answers
// it when it comes round. On a machine shared with other work some of a long wait may be time
// the scheduler gave to others, so the probe also tells how much CPU time the GUI thread itself
// spent between two answers at most, and how much of the longest wait the GUI thread spent
// waiting for a CPU; the rest of that wait it was blocked (on a lock, on the X server).
class StallProbe : public QObject {
public:
    StallProbe() : last_(threadTimes()), poster_([this] { post(); }) {}
    ~StallProbe() override
    {
        stop_ = true;
        poster_.join();
        QCoreApplication::removePostedEvents(this);
    }
    double longestMs() const { return longestNs_ / 1e6; }
    double longestBusyMs() const { return longestBusyNs_ / 1e6; }
    double longestQueuedMs() const { return longestQueuedNs_ / 1e6; }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != ProbeType)
            return QObject::event(event);
        const ThreadTimes times = threadTimes();
        const qint64 waitedNs = Bench::nowNs() - static_cast<Probe *>(event)->postedNs;
        longestBusyNs_ = std::max(longestBusyNs_, times.cpuNs - last_.cpuNs);
        if (waitedNs > longestNs_)
            longestQueuedNs_ = times.queuedNs - last_.queuedNs;
        longestNs_ = std::max(longestNs_, waitedNs);
        last_ = times;
        answered_ = true;
        return true;
    }

private:
    static inline const QEvent::Type ProbeType = QEvent::Type(QEvent::registerEventType());
    struct Probe : QEvent {
        Probe() : QEvent(ProbeType) {}
        qint64 postedNs = Bench::nowNs();
    };

    void post()
    {
        while (!stop_) {
            if (answered_.exchange(false))
                QCoreApplication::postEvent(this, new Probe);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<bool> answered_{true};
    qint64 longestNs_ = 0;
    ThreadTimes last_;
    qint64 longestBusyNs_ = 0;
    qint64 longestQueuedNs_ = 0;
    std::thread poster_;
};

// Runs the event loop until `done` or the deadline, looking every few milliseconds; it sleeps
// between events as the program's loop does.
template <class Done> bool runUntil(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= timeoutMs)
            loop.quit();
    });
    look.start(5);
    if (!done())
        loop.exec();
    return done();
}

// Without a display, the benchmark again under xvfb-run; returns only when that cannot start.
void runUnderXvfb(char *argv[])
{
    std::vector<char *> arguments{const_cast<char *>("xvfb-run"), const_cast<char *>("-a"),
                                  const_cast<char *>("-s"), const_cast<char *>("-screen 0 1280x1024x24")};
    for (char **argument = argv; *argument != nullptr; ++argument)
        arguments.push_back(*argument);
    arguments.push_back(nullptr);
    execvp("xvfb-run", arguments.data());
    std::fprintf(stderr, "bench_monitor: xvfb-run did not start; run under a display or with --offscreen\n");
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> code = Bench::runAsLineReader(argc, argv))
        return *code;
    const bool offscreen = argc > 1 && std::strcmp(argv[1], "--offscreen") == 0;
    if (!offscreen && qEnvironmentVariableIsEmpty("DISPLAY")) {
        runUnderXvfb(argv);
        return 1;
    }
    qputenv("QT_LOGGING_RULES", "qt.canbus*=false");
    qputenv("QT_QPA_PLATFORM", offscreen ? "offscreen" : "xcb");
    QApplication app(argc, argv);

    DevSim sim;
    std::optional<Bench::LineReader> reader;
    if (const char *failure = Bench::startFlood(sim, reader, UsbCan, Frames))
        return Bench::fail(failure);

    TShowPaketsForm monitor;
    monitor.show();
    if (!QTest::qWaitForWindowExposed(&monitor, 10000))
        return Bench::fail("the monitor's window did not show");
    monitor.CheckBox_CanMonitor->click();
    // The flood starts just after a drain, so the timer's phase is the same in every run.
    bool drained = false;
    const auto drains = QObject::connect(monitor.Timer_checkRx, &Timer::timeout, [&] { drained = true; });
    runUntil([&] { return drained; }, 3000);
    QObject::disconnect(drains);
    runUntil([] { return false; }, 100);
    monitor.ClearClick();
    UsbCan.Log.clear();

    std::printf("platform:                        %s\n", offscreen ? "offscreen" : "xcb (a real X11 window)");
    std::printf("rounds:                          %d floods of %d frames, the grid and the exchange log kept "
                "between them\n",
                Rounds, Frames);
    std::printf("round  plain reader  lost  longest stall (queued; own CPU)   held per frame          last frame to "
                "last row\n");
    qint64 lastRowNs = 0;
    QObject::connect(monitor.Rows, &PaketGridModel::published, [&] { lastRowNs = Bench::nowNs(); });
    const qint64 residentAtStart = residentBytes();
    double worstStallMs = 0;
    double worstBytesPerFrame = 0;
    qint64 lost = 0;
    for (int round = 1; round <= Rounds; ++round) {
        const qsizetype shownBefore = monitor.Rows->frameRows();
        const qint64 residentBefore = residentBytes();
        const qint64 startNs = Bench::nowNs();
        if (!Bench::flood(sim, Frames))
            return Bench::fail("the simulator refused the flood");
        // From the simulator's answer on: the benchmark waits for it with the event loop held.
        std::optional<StallProbe> probe(std::in_place);
        runUntil([&] { return monitor.Rows->frameRows() - shownBefore >= Frames; }, 120000);
        // A moment more, so a stall right after the last row is seen too.
        runUntil([] { return false; }, 200);
        const double stallMs = probe->longestMs();
        const double busyMs = probe->longestBusyMs();
        const double queuedMs = probe->longestQueuedMs();
        probe.reset();
        const qint64 residentAfter = residentBytes();
        const qsizetype shown = monitor.Rows->frameRows() - shownBefore;
        const qint64 plainDoneNs = reader->waitFor(QStringLiteral("done"), 60000).toLongLong();
        if (plainDoneNs == 0)
            return Bench::fail("the plain reader did not get every frame");
        const double bytesPerFrame = double(residentAfter - residentBefore) / std::max<qsizetype>(shown, 1);
        worstStallMs = std::max(worstStallMs, stallMs);
        worstBytesPerFrame = std::max(worstBytesPerFrame, bytesPerFrame);
        lost += Frames - shown;
        std::printf("%5d  %6.0f kfr/s  %4lld  %5.1f ms (%5.1f; %4.1f) <= %.0f %-6s  %5.1f B <= %.0f %-6s  %4.0f ms\n",
                    round, Frames / ((plainDoneNs - startNs) / 1e6), qint64(Frames - shown), stallMs, queuedMs, busyMs,
                    TargetStallMs, verdict(stallMs <= TargetStallMs), bytesPerFrame, TargetBytesPerFrame,
                    verdict(bytesPerFrame <= TargetBytesPerFrame), (lastRowNs - plainDoneNs) / 1e6);
    }
    std::printf("(stall: the posted-event probe; queued: how much of it the GUI thread waited for a CPU, the rest "
                "being its own work and waits on locks or the X server; own CPU: the most the GUI thread spent "
                "between two answers. held: resident growth over the round, exchange log included. The receive "
                "timer ticks every %d ms.)\n",
                ReceiveIntervalMs);
    std::printf("frames lost:                     %lld (target 0: %s)\n", lost, verdict(lost == 0));
    std::printf("longest stall, worst round:      %.1f ms (target <= %.0f ms in every round: %s)\n", worstStallMs,
                TargetStallMs, verdict(worstStallMs <= TargetStallMs));
    std::printf("held per frame, worst round:     %.1f bytes (target <= %.0f in every round: %s)\n",
                worstBytesPerFrame, TargetBytesPerFrame, verdict(worstBytesPerFrame <= TargetBytesPerFrame));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("capture.txt"));
    QElapsedTimer clock;
    clock.start();
    SaveGridToTextFile(path, *monitor.Rows);
    const qint64 saveMs = clock.elapsed();
    std::printf("save of %lld rows:            %lld ms, %.1f MB\n", qint64(monitor.Rows->frameRows()), saveMs,
                QFileInfo(path).size() / 1e6);
    monitor.ClearClick();
    std::printf("resident after Очистить:         %.1f MB above the start of the flood, %.1f MB of it the "
                "exchange log, which the monitor never clears\n",
                (residentBytes() - residentAtStart) / 1e6, UsbCan.Log.capacity() * double(sizeof(TPaket)) / 1e6);
    UsbCan.Disconnect();
    return 0;
}
