// Frames per second through the adapter library and CUsbCan::ReceiveAll into the exchange log,
// side by side with the fastest plain reader of the same transport (a socket that reads and
// splits the virtual bus's lines, this program again in a child process), both fed by one flood
// from the device simulator. Target: the link at least 0.9 times the plain reader's rate.

#include "BenchFigures.h"
#include "LineReader.h"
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
constexpr double TargetRatio = 0.9;

// A sink that takes every row as its four texts.
struct CountingRows : PaketRowSink {
    qint64 rows = 0;
    void AddPaketRow(const QString &, const QString &, const QString &, const QString &) override { ++rows; }
};

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> code = Bench::runAsLineReader(argc, argv))
        return *code;
    qputenv("QT_LOGGING_RULES", "qt.canbus*=false");
    QCoreApplication app(argc, argv);

    DevSim sim;
    std::optional<Bench::LineReader> reader;
    CUsbCan link;
    CountingRows rows;
    link.SetRowSink(&rows);
    if (const char *failure = Bench::startFlood(sim, reader, link, Frames))
        return Bench::fail(failure);

    const FrameText floodFrame = FrameText::parse(Bench::FloodFrame);
    QList<double> linkRates, plainRates, ratios;
    qint64 drainNs = 0;
    for (int round = 0; round < Rounds; ++round) {
        link.ReceiveAll(link.Log);
        link.Log.clear();
        // The link drains the way the program's waits do: a drain, and a 1 ms sleep when empty.
        const qint64 startNs = Bench::nowNs();
        if (!Bench::flood(sim, Frames))
            return Bench::fail("the simulator refused the flood");
        qint64 linkDoneNs = 0;
        qsizetype flooded = 0;
        const qint64 deadlineNs = startNs + 60'000'000'000;
        while (flooded < Frames && Bench::nowNs() < deadlineNs) {
            const qint64 before = Bench::nowNs();
            const qsizetype from = link.Log.size();
            const int added = link.ReceiveAll(link.Log);
            const qint64 after = Bench::nowNs();
            if (added > 0) {
                drainNs += after - before;
                linkDoneNs = after;
                flooded += std::count_if(link.Log.cbegin() + from, link.Log.cend(),
                                         [&](const TPaket &paket) { return paket.Id == floodFrame.id; });
            } else {
                QThread::msleep(1);
            }
        }
        const qint64 plainDoneNs = reader->waitFor(QStringLiteral("done"), 60000).toLongLong();
        if (flooded < Frames || plainDoneNs == 0) {
            std::fprintf(stderr, "bench_link: frames lost: the link logged %lld of %d\n", qint64(flooded), Frames);
            return 1;
        }
        linkRates << Frames / ((linkDoneNs - startNs) / 1e9);
        plainRates << Frames / ((plainDoneNs - startNs) / 1e9);
        ratios << linkRates.last() / plainRates.last();
    }

    const auto median = [](const QList<double> &values) { return Bench::figuresOf(values).median; };
    std::printf("frames flooded:                %d x %d rounds, medians below\n", Frames, Rounds);
    std::printf("plain socket line reader:      %.0f frames/s\n", median(plainRates));
    std::printf("libUsbCAN + ReceiveAll to log: %.0f frames/s\n", median(linkRates));
    std::printf("ratio link / plain reader:     %.3f (rounds from %.3f to %.3f; target >= %.1f: %s)\n", median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                TargetRatio, median(ratios) >= TargetRatio ? "met" : "MISSED");
    std::printf("drain cost:                    %.0f ns per logged frame (with its monitor row)\n",
                double(drainNs) / (Frames * Rounds));
    std::printf("bytes per logged frame:        %zu (record), %.1f (with the log's spare capacity)\n", sizeof(TPaket),
                double(link.Log.capacity()) * sizeof(TPaket) / link.Log.size());
    std::printf("monitor rows written:          %lld\n", rows.rows);
    link.Disconnect();
    return 0;
}
