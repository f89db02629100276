// Frames sent on command, to play a device's side of an exchange by hand.
//   send TEXT            a frame text as the program writes it (text id and data)
//   sendraw ID [DATA]    an extended frame with a raw identifier
//   sendstd ID [DATA]    a standard (11-bit) frame
//   flood COUNT TEXT     COUNT copies of a frame text, as fast as the bus takes them

#include "SimModule.h"
#include "Simulator.h"

#include <QTimer>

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

// Sends in batches between which the event loop runs, so the bus drains while the flood goes.
void floodBatch(Simulator &sim, SimFrame frame, int remaining)
{
    constexpr int BatchSize = 256;
    for (int i = 0; i < BatchSize && remaining > 0; ++i, --remaining)
        sim.send(frame);
    if (remaining > 0)
        QTimer::singleShot(0, &sim, [&sim, frame, remaining] { floodBatch(sim, frame, remaining); });
    else
        sim.event(QStringLiteral("flooded"));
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
        if (arguments.size() != 2 || !ok || count <= 0 || !frame)
            return Answer::error(QStringLiteral("usage: flood COUNT FRAMETEXT"));
        floodBatch(sim, *frame, count);
        return Answer();
    });
});

} // namespace
