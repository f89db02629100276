#pragma once

// What the benchmarks share: records made for generated trees, and median/best figures.

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace Bench {

template <class R> std::shared_ptr<R> record(const QString &element)
{
    auto made = std::make_shared<R>();
    made->ElementName = element;
    return made;
}

struct Figures {
    double median;
    double best;
    double worst;
};

inline double elapsedMs(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The wall-clock time of one run of `work`, in milliseconds.
template <class Work> double timed(Work work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return elapsedMs(clock);
}

// The median and best of measures already taken (a std::vector or a QList); at least one.
template <class Times> Figures figuresOf(Times times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

// Runs `sample` `runs` times; each run returns its own measure in milliseconds.
template <class Sample> Figures collect(Sample sample, int runs)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(sample());
    return figuresOf(std::move(times));
}

// The wall-clock time of `work`, `runs` times over.
template <class Work> Figures time(Work work, int runs)
{
    return collect([&] { return timed(work); }, runs);
}

// Two measures taken by turns, the order swapped every run (a then b, b then a, ...), so that
// neither always runs on the caches, heap and clock speed the other leaves behind: order alone
// moves a ratio by a fifth. Each sample returns its own measure in milliseconds.
struct PairedFigures {
    Figures a;
    Figures b;
    double ratio; // the median over the pairs of b / a
};

template <class SampleA, class SampleB> PairedFigures interleaved(SampleA sampleA, SampleB sampleB, int runs)
{
    std::vector<double> as;
    std::vector<double> bs;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        double a = 0;
        double b = 0;
        if (run % 2 == 0) {
            a = sampleA();
            b = sampleB();
        } else {
            b = sampleB();
            a = sampleA();
        }
        as.push_back(a);
        bs.push_back(b);
        ratios.push_back(b / a);
    }
    const double ratio = figuresOf(std::move(ratios)).median;
    return {figuresOf(std::move(as)), figuresOf(std::move(bs)), ratio};
}

inline void print(const char *what, Figures figures)
{
    std::printf("  %-46s median %8.2f ms   best %8.2f ms\n", what, figures.median, figures.best);
}

// The figures with their spread.
inline void printSpread(const char *what, Figures figures, const char *remark = "")
{
    std::printf("  %-46s median %8.2f ms   best %8.2f ms   worst %8.2f ms%s\n", what, figures.median, figures.best,
                figures.worst, remark);
}

// ... and whether the median keeps within the target.
inline void printAgainst(const char *what, Figures figures, double targetMs)
{
    char remark[48];
    std::snprintf(remark, sizeof remark, "   target <= %.0f ms: %s", targetMs,
                  figures.median <= targetMs ? "met" : "NOT MET");
    printSpread(what, figures, remark);
}

} // namespace Bench
