// Full event-log reads on the virtual bus at a pause of 1 ms: 2000 records of an АСПТ panel and
// 1024 of an АСПТ-А panel, both of 65,535 events, each once with an empty exchange log and once
// with 200,000 foreign frames logged before the read. Prints the time, the ticks, requests sent
// and frames received, and a lower bound taken from the readers' timing, whatever the reader
// counted: one tick per record, each after at least the pause (1 ms, raised to the timer's
// 16 ms), and a round trip for each request of a record (three on the АСПТ panel, two on the
// АСПТ-А) and for the size, timed with a bare Qt SerialBus peer asking the simulator (this
// program again, in a child process). The target is at most 1.25 times the bound, the same with
// the foreign frames as without.
//
// Then 100 records of each panel read twice more: on a quiet bus, and while the simulator floods
// the bus with foreign frames at 400,000 a second (a chatty bus, or another program on it) from
// just before the read to its end. Prints both times, the rate at which the foreign frames reached
// the link, the reading thread's own time per foreign frame (the flooded read's less the quiet
// one's) and where the read stood when it was given up (after 120 s). The exchange monitor is
// there, hidden, as in the program, and takes the rows of every frame. The target is a flooded
// read of at most 3 times the quiet one. The same again with the foreign frames in bursts of
// 4,000 every 10 ms (another program writing in lumps), with the frames the adapter lost.

#include "BenchFigures.h"
#include "LineReader.h"
#include "link/FrameText.h"
#include "link/ShowPaketsForm.h"
#include "link/UsbCan.h"
#include "platform/SpinEdit.h"
#include "platform/Timer.h"
#include "service/ArchiveASPT.h"
#include "service/ArchiveASPT_A.h"
#include "support/DevSim.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QCanBus>
#include <QCanBusDevice>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int Events = 65535;
constexpr int AsptAddress = 5;
constexpr int AsptAAddress = 6;
constexpr int ForeignFrames = 200000;
constexpr int RoundTripSamples = 200;
constexpr double TargetRatio = 1.25;
constexpr int PauseMs = 1;
constexpr int FloodRecords = 100;
constexpr int FloodPerSecond = 400000;
constexpr int FloodBurst = 4000;
constexpr double FloodTargetRatio = 3;
constexpr int GiveUpMs = 120000;

// The child (--bare-peer): a plain QCanBusDevice on its own event loop asks the simulator for
// records and prints the median time from a request to its first reply in milliseconds. It runs
// apart so that it shares nothing with the adapter library of the reader.
int runBarePeer(const QString &interfaceName)
{
    std::unique_ptr<QCanBusDevice> peer(QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), interfaceName));
    if (!peer || !peer->connectDevice() ||
        !QTest::qWaitFor([&] { return peer->state() == QCanBusDevice::ConnectedState; }, 5000))
        return 1;
    QList<double> times;
    for (int i = 0; i < RoundTripSamples + 1; ++i) {
        const uint16_t index = uint16_t(1000 + i);
        QCanBusFrame request(uint32_t(0xEE) << 21 | uint32_t(0xFF) << 13 | uint32_t(AsptAddress - 1) << 5 | 0x01,
                             QByteArray::fromHex((FrameText::hexByte(index >> 8) + FrameText::hexByte(index & 0xFF) +
                                                  QStringLiteral("000000000000"))
                                                     .toLatin1()));
        request.setExtendedFrameFormat(true);
        peer->readAllFrames();
        QElapsedTimer clock;
        clock.start();
        peer->writeFrame(request);
        bool replied = false;
        while (!replied && clock.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            for (const QCanBusFrame &frame : peer->readAllFrames())
                replied |= frame.payload().size() >= 2 && uint8_t(frame.payload()[0]) == index >> 8 &&
                           uint8_t(frame.payload()[1]) == (index & 0xFF);
        }
        if (i > 0 && replied) // the first one warms the path up
            times << Bench::elapsedMs(clock);
    }
    if (times.isEmpty())
        return 1;
    std::printf("%.6f\n", Bench::figuresOf(times).median);
    return 0;
}

double bareRoundTripMs(const QString &interfaceName)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare-peer"), interfaceName});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble();
}

bool logForeignFrames(DevSim &sim)
{
    UsbCan.Log.clear();
    if (!Bench::flood(sim, ForeignFrames))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (UsbCan.Log.size() < ForeignFrames && clock.elapsed() < 60000) {
        if (UsbCan.ReceiveAll(UsbCan.Log) == 0)
            QTest::qSleep(1);
    }
    return UsbCan.Log.size() >= ForeignFrames;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Figures {
    double ms = 0;
    int ticks = 0;
    int requests = 0;
    uint64_t received = 0;
    double cpuMs = 0; // the reading thread's own time
    int records = 0;
    int requestsPerRecord = 0;
    bool finished = true;
    int reached = 0; // the record the read was at when it ended or was given up
};

template <class Form>
Figures readFully(int address, const std::function<void(Form &)> &setRange, int records, int requestsPerRecord,
                  const std::function<int(const Form &)> &reached = {})
{
    Form form(nullptr);
    form.FAddrHex = FrameText::hexByte(address - 1);
    form.CSpinEdit_Pause->setValue(PauseMs);
    setRange(form);
    form.show();
    Figures figures;
    QObject::connect(form.Timer1, &Timer::timeout, [&] { ++figures.ticks; });
    UsbCan.ReceiveAll(UsbCan.Log); // what came before the read is not its
    const uint64_t before = UsbCan.FramesLogged();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = threadCpuMs();
    // The event loop runs as under the service window: QTest's waits would sleep between looks.
    QEventLoop loop;
    QObject::connect(form.SpeedButton_Load, &QToolButton::toggled, &loop, [&](bool down) {
        if (!down)
            loop.quit();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, [&] {
        figures.finished = false;
        form.SpeedButton_Load->click();
    });
    giveUp.start(GiveUpMs);
    form.SpeedButton_Load->click();
    loop.exec();
    figures.ms = Bench::elapsedMs(clock);
    figures.cpuMs = threadCpuMs() - cpuBefore;
    figures.reached = reached ? reached(form) : records;
    figures.requests = form.Replies.requestsSent();
    figures.received = UsbCan.FramesLogged() - before;
    figures.records = records;
    figures.requestsPerRecord = requestsPerRecord;
    return figures;
}

void print(const char *what, const Figures &figures, double roundTripMs)
{
    const double tickMs = std::max(PauseMs, Timer::MinimumTickMs);
    const double bound = figures.records * tickMs + (figures.records * figures.requestsPerRecord + 1) * roundTripMs;
    const double ratio = figures.ms / bound;
    std::printf("  %-34s %9.0f ms  ticks %5d  requests %5d  frames received %6llu  bound %8.0f ms  ratio %.3f "
                "(target <= %.2f: %s)\n",
                what, figures.ms, figures.ticks, figures.requests, qulonglong(figures.received), bound, ratio,
                TargetRatio, ratio <= TargetRatio ? "met" : "MISSED");
}

// A read of FloodRecords records on a quiet bus, then the same while the bus is flooded. The
// exchange monitor takes every frame's row, hidden, as in the program.
template <class Read> bool printFlooded(const char *what, DevSim &sim, Read read, int burst = 0)
{
    TShowPaketsForm monitor;
    UsbCan.Log.clear();
    const Figures quiet = read();
    UsbCan.Log.clear();
    if (!sim.command(
                QStringLiteral("flood %1 %2 %3 %4").arg(INT_MAX).arg(Bench::FloodFrame).arg(FloodPerSecond).arg(burst))
             .startsWith(QLatin1String("ok")))
        return false;
    const uint64_t lostBefore = UsbCan.FramesLost();
    const Figures flooded = read();
    const uint64_t lost = UsbCan.FramesLost() - lostBefore;
    sim.command(QStringLiteral("flood-stop"));
    // The rest of the flood is no one's: it goes before the next read, once the line is quiet.
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quietFor;
    quietFor.start();
    while (quietFor.elapsed() < 200 && clock.elapsed() < 60000) {
        if (UsbCan.ReceiveAll(UsbCan.Log) > 0)
            quietFor.restart();
        UsbCan.Log.clear();
        QTest::qWait(10);
    }
    const double ratio = flooded.ms / quiet.ms;
    const uint64_t foreign = flooded.received - quiet.received;
    std::printf("  %-34s quiet %6.0f ms  flooded %6.0f ms (%s at record %d of %d)  foreign frames %6.0f/s, "
                "%5.0f ns of the reader's thread each, %llu lost  ratio %.2f (target <= %.0f: %s)\n",
                what, quiet.ms, flooded.ms, flooded.finished ? "done" : "given up", flooded.reached, flooded.records,
                double(foreign) / flooded.ms * 1000, (flooded.cpuMs - quiet.cpuMs) * 1e6 / double(foreign),
                qulonglong(lost), ratio, FloodTargetRatio,
                flooded.finished && ratio <= FloodTargetRatio ? "met" : "MISSED");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    qputenv("QT_LOGGING_RULES", "qt.canbus*=false");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("--bare-peer"))
        return runBarePeer(arguments.value(2));
    const ProgramFolder folder;
    DevSim sim;
    if (!sim.isReady())
        return Bench::fail("the simulator did not start");
    if (!sim.command(QStringLiteral("eventlog-panel %1 aspt %2 1").arg(AsptAddress).arg(Events)).startsWith("ok") ||
        !sim.command(QStringLiteral("eventlog-panel %1 aspt-a %2 2").arg(AsptAAddress).arg(Events)).startsWith("ok"))
        return Bench::fail("the simulator has no event-log panels");
    if (!UsbCan.LoadDll() || UsbCan.Connect() != 0)
        return Bench::fail("the link did not connect");
    if (!sim.joinedBy(UsbCan))
        return Bench::fail("the link is not on the bus");

    const double roundTrip = bareRoundTripMs(sim.interfaceName());
    if (roundTrip < 0)
        return Bench::fail("the bare peer got no replies");
    std::printf("Event-log reads at a pause of %d ms (ticks of %d ms), panels of %d events\n", PauseMs,
                Timer::MinimumTickMs, Events);
    std::printf("  bare round trip (median of %d):  %.3f ms\n", RoundTripSamples, roundTrip);

    const auto aspt = [] {
        return readFully<TArchiveASPTForm>(
            AsptAddress, [](TArchiveASPTForm &form) { form.CSpinEdit_LogEnd->setValue(2000); }, 2000, 3);
    };
    const auto asptA = [] {
        return readFully<TArchiveASPT_AForm>(
            AsptAAddress, [](TArchiveASPT_AForm &form) { form.CSpinEdit_LogCount->setValue(1024); }, 1024, 2);
    };
    UsbCan.Log.clear();
    print("АСПТ, 2000 records", aspt(), roundTrip);
    UsbCan.Log.clear();
    print("АСПТ-А, 1024 records", asptA(), roundTrip);
    if (!logForeignFrames(sim))
        return Bench::fail("the foreign frames did not arrive");
    print("АСПТ, 2000 records, 200,000 foreign", aspt(), roundTrip);
    if (!logForeignFrames(sim))
        return Bench::fail("the foreign frames did not arrive");
    print("АСПТ-А, 1024 records, 200,000 foreign", asptA(), roundTrip);

    std::printf("Reads of %d records under a flood of %d foreign frames a second\n", FloodRecords, FloodPerSecond);
    const auto asptRecords = [] {
        return readFully<TArchiveASPTForm>(
            AsptAddress, [](TArchiveASPTForm &form) { form.CSpinEdit_LogEnd->setValue(FloodRecords); }, FloodRecords, 3,
            [](const TArchiveASPTForm &form) { return form.CSpinEdit_LogStart->value(); });
    };
    const auto asptARecords = [] {
        return readFully<TArchiveASPT_AForm>(
            AsptAAddress, [](TArchiveASPT_AForm &form) { form.CSpinEdit_LogCount->setValue(FloodRecords); },
            FloodRecords, 2, [](const TArchiveASPT_AForm &form) { return int(form.RecordIndex); });
    };
    const bool floodsRan = printFlooded("АСПТ, 100 records", sim, asptRecords) &&
                           printFlooded("АСПТ-А, 100 records", sim, asptARecords) &&
                           printFlooded("АСПТ, 100 records, bursts", sim, asptRecords, FloodBurst) &&
                           printFlooded("АСПТ-А, 100 records, bursts", sim, asptARecords, FloodBurst);
    if (!floodsRan)
        return Bench::fail("the simulator refused the flood");
    UsbCan.Disconnect();
    return 0;
}
