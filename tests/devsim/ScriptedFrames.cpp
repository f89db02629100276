// Frames sent on command, to play a device's side of an exchange by hand.
//   send TEXT            a frame text as the program writes it (text id and data)
//   sendraw ID [DATA]    an extended frame with a raw identifier
//   sendstd ID [DATA]    a standard (11-bit) frame
//   flood COUNT TEXT [RATE [BURST]]
//                        COUNT copies of a frame text, as fast as the bus takes them, or RATE
//                        frames a second; with BURST, in bursts of that many at once, a burst
//                        whenever the rate has made it due (400000 4000: 4,000 every 10 ms)
//   flood-stop           ends every flood still going

#include "SimModule.h"
#include "Simulator.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

using Answer = Simulator::Answer;

Answer sendFrame(Simulator &sim, const std::optional<SimFrame> &frame)
{
    if (!frame)
        return Answer::error(QStringLiteral("bad frame"));
    if (!sim.send(*frame))
        return Answer::error(QStringLiteral("bus refused ") + frame->toText());
    return Answer{frame->toText()};
}

Answer sendRaw(Simulator &sim, const QStringList &arguments, bool extended)
{
    if (arguments.isEmpty() || arguments.size() > 2)
        return Answer::error(QStringLiteral("usage: ID [DATA]"));
    return sendFrame(sim, SimFrame::fromRaw(arguments[0], arguments.value(1), extended));
}

// Sends in batches between which the event loop runs, so the bus drains while the flood goes
// and the devices still answer. A paced flood sends what is due by its rate and, when it is
// ahead, waits for the next millisecond. A bursty one holds its frames back until a whole burst
// is due and sends it in one go, the devices' answers waiting behind it, as another program on
// the bus that writes its frames in lumps would.
struct Flood {
    SimFrame frame;
    int remaining = 0;
    double perSecond = 0; // 0: as fast as the bus takes them
    qint64 burst = 0;     // 0: no bursts
    QElapsedTimer clock;
    qint64 sent = 0;
    int generation = 0;
};

// Raised by flood-stop: floods of an earlier generation end.
int floodGeneration = 0;

void floodBatch(Simulator &sim, std::shared_ptr<Flood> flood)
{
    constexpr qint64 BatchSize = 256;
    if (flood->generation != floodGeneration)
        flood->remaining = 0;
    qint64 batch = BatchSize;
    if (flood->perSecond > 0) {
        const qint64 due = qint64(flood->perSecond * double(flood->clock.nsecsElapsed()) / 1e9) - flood->sent;
        if (flood->burst > 0)
            batch = due >= std::min<qint64>(flood->burst, flood->remaining) ? flood->burst : 0;
        else
            batch = std::min(BatchSize, due);
    }
    for (qint64 i = 0; i < batch && flood->remaining > 0; ++i, --flood->remaining, ++flood->sent)
        sim.send(flood->frame);
    if (flood->remaining == 0)
        sim.event(QStringLiteral("flooded"));
    else if (batch > 0)
        QTimer::singleShot(0, &sim, [&sim, flood] { floodBatch(sim, flood); });
    else
        QTimer::singleShot(1, Qt::PreciseTimer, &sim, [&sim, flood] { floodBatch(sim, flood); });
}

const SimModule scriptedFrames([](Simulator &sim) {
    sim.addCommand(QStringLiteral("send"), [&sim](const QStringList &arguments) {
        if (arguments.size() != 1)
            return Answer::error(QStringLiteral("usage: send FRAMETEXT"));
        return sendFrame(sim, SimFrame::fromFrameText(arguments[0]));
    });
    sim.addCommand(QStringLiteral("sendraw"),
                   [&sim](const QStringList &arguments) { return sendRaw(sim, arguments, true); });
    sim.addCommand(QStringLiteral("sendstd"),
                   [&sim](const QStringList &arguments) { return sendRaw(sim, arguments, false); });
    sim.addCommand(QStringLiteral("flood"), [&sim](const QStringList &arguments) {
        bool ok = false;
        const int count = arguments.value(0).toInt(&ok);
        const std::optional<SimFrame> frame = SimFrame::fromFrameText(arguments.value(1));
        bool paced = true;
        const double perSecond = arguments.size() >= 3 ? arguments[2].toDouble(&paced) : 0;
        bool bursty = true;
        const int burst = arguments.size() == 4 ? arguments[3].toInt(&bursty) : 0;
        if (arguments.size() < 2 || arguments.size() > 4 || !ok || count <= 0 || !frame || !paced || perSecond < 0 ||
            !bursty || burst < 0 || (burst > 0 && perSecond == 0))
            return Answer::error(QStringLiteral("usage: flood COUNT FRAMETEXT [FRAMES_PER_SECOND [BURST]]"));
        auto flood = std::make_shared<Flood>(Flood{*frame, count, perSecond, burst, {}, 0, floodGeneration});
        flood->clock.start();
        floodBatch(sim, flood);
        return Answer();
    });
    sim.addCommand(QStringLiteral("flood-stop"), [](const QStringList &) {
        ++floodGeneration;
        return Answer();
    });
});

} // namespace
