// Frames per second through the adapter library and CUsbCan::ReceiveAll into the exchange log,
// side by side with a bare Qt SerialBus reader on the same virtual bus, both fed by one flood
// from the device simulator. The bare reader is this program again in a child process
// (--bare-reader), so the two readers share no process-wide locks.

#include "BareReader.h"
#include "BenchFigures.h"
#include "link/PaketRowSink.h"
#include "link/UsbCan.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Frames = 100000;
// Scheduling makes single floods scatter; the median of a few is the figure.
constexpr int Rounds = 5;

// A sink that takes every row as its four texts.
struct CountingRows : PaketRowSink {
    qint64 rows = 0;
    void AddPaketRow(const QString &, const QString &, const QString &, const QString &) override { ++rows; }
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_LOGGING_RULES", "qt.canbus*=false");
    QCoreApplication app(argc, argv);
    if (const std::optional<int> code = Bench::runAsBareReader())
        return *code;

    DevSim sim;
    std::optional<Bench::BareReader> bare;
    if (const char *failure = Bench::startFlood(sim, bare, Frames))
        return Bench::fail(failure);
    CUsbCan link;
    CountingRows rows;
    link.SetRowSink(&rows);
    if (!link.LoadDll() || link.Connect() != 0)
        return Bench::fail("the link did not connect");

    // Both readers are on the bus once each has had a first frame.
    sim.command(QStringLiteral("send ") + Bench::FloodFrame);
    for (int i = 0; i < 5000 && link.Log.isEmpty(); ++i) {
        QThread::msleep(1);
        link.ReceiveAll(link.Log);
    }
    if (link.Log.isEmpty() || bare->waitFor(QStringLiteral("warm"), 5000).isNull())
        return Bench::fail("a reader missed the first frame");

    QList<double> linkRates, bareRates, ratios;
    qint64 drainNs = 0;
    for (int round = 0; round < Rounds; ++round) {
        link.Log.clear();
        link.Log.squeeze();
        // The link drains the way the program's waits do: a drain, and a 1 ms sleep when empty.
        const qint64 startNs = Bench::nowNs();
        if (!Bench::flood(sim, Frames))
            return Bench::fail("the simulator refused the flood");
        qint64 linkDoneNs = 0;
        const qint64 deadlineNs = startNs + 60'000'000'000;
        while (link.Log.size() < Frames && Bench::nowNs() < deadlineNs) {
            const qint64 before = Bench::nowNs();
            const int added = link.ReceiveAll(link.Log);
            const qint64 after = Bench::nowNs();
            if (added > 0) {
                drainNs += after - before;
                linkDoneNs = after;
            } else {
                QThread::msleep(1);
            }
        }
        const qint64 bareDoneNs = bare->waitFor(QStringLiteral("done"), 60000).toLongLong();
        if (link.Log.size() < Frames || bareDoneNs == 0) {
            std::fprintf(stderr, "bench_link: frames lost: the link logged %lld of %d\n", qint64(link.Log.size()),
                         Frames);
            return 1;
        }
        linkRates << Frames / ((linkDoneNs - startNs) / 1e9);
        bareRates << Frames / ((bareDoneNs - startNs) / 1e9);
        ratios << linkRates.last() / bareRates.last();
    }

    const auto median = [](const QList<double> &values) { return Bench::figuresOf(values).median; };
    std::printf("frames flooded:                %d x %d rounds, medians below\n", Frames, Rounds);
    std::printf("bare QCanBusDevice reader:     %.0f frames/s\n", median(bareRates));
    std::printf("libUsbCAN + ReceiveAll to log: %.0f frames/s\n", median(linkRates));
    std::printf("ratio link / bare:             %.3f (rounds from %.3f to %.3f)\n", median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    std::printf("drain cost:                    %.0f ns per logged frame (with its monitor row)\n",
                double(drainNs) / (Frames * Rounds));
    std::printf("bytes per logged frame:        %zu (record), %.1f (with the log's spare capacity)\n", sizeof(TPaket),
                double(link.Log.capacity()) * sizeof(TPaket) / link.Log.size());
    std::printf("monitor rows written:          %lld\n", rows.rows);
    link.Disconnect();
    return 0;
}
