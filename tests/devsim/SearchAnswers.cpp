// Answers to the search of the CAN line: every device played answers the broadcast
// FF FF FF 00 with 20 FF aa 00 | d0 = its type code. Commands change how one device answers:
//   search-hold ADDR [MS]    no answer from the device at ADDR, or its answer MS ms late
//   search-repeat ADDR N     the device answers N times
//   search-type ADDR TYPE    the device answers with another type code (one the catalogue lacks)
//   search-reset ADDR        the device answers once, at once, with its own type again
// Each answer sent is reported as "search-answer ADDR TYPE".

#include "SimModule.h"
#include "Simulator.h"

#include <QHash>
#include <QTimer>
#include <memory>

namespace {

using Answer = Simulator::Answer;

struct SearchBehaviour {
    bool silent = false;
    int delayMs = 0;
    int repeats = 1;
    int typeCode = -1; // -1: the device's own
};

bool isSearchBroadcast(const SimFrame &frame)
{
    return frame.extended && frame.b0() == 0xFF && frame.b1() == 0xFF && frame.b2() == 0xFF && frame.b3() == 0x00;
}

SimFrame searchReply(int busAddress, int typeCode)
{
    const QString text = QStringLiteral("20FF%1%2%3")
                             .arg(busAddress & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg(QStringLiteral("00"))
                             .arg(typeCode & 0xFF, 2, 16, QLatin1Char('0'));
    SimFrame frame = *SimFrame::fromFrameText(text);
    frame.data.append(7, '\0');
    return frame;
}

void answer(Simulator &sim, const SimDevice &device, const SearchBehaviour &behaviour)
{
    const int type = behaviour.typeCode >= 0 ? behaviour.typeCode : device.type;
    for (int i = 0; i < behaviour.repeats; ++i)
        if (sim.send(searchReply(device.busAddress(), type)))
            sim.event(QStringLiteral("search-answer %1 %2").arg(device.address).arg(type));
}

// "ADDR" of a device the simulator plays.
bool playedAddress(const Simulator &sim, const QString &text, int &address)
{
    bool ok = false;
    address = text.toInt(&ok);
    if (!ok)
        return false;
    for (const SimDevice &device : sim.options().devices)
        if (device.address == address)
            return true;
    return false;
}

const SimModule searchAnswers([](Simulator &sim) {
    auto behaviours = std::make_shared<QHash<int, SearchBehaviour>>();

    sim.addFrameHandler([&sim, behaviours](const SimFrame &frame) {
        if (!isSearchBroadcast(frame))
            return;
        for (const SimDevice &device : sim.options().devices) {
            const SearchBehaviour behaviour = behaviours->value(device.address);
            if (behaviour.silent)
                continue;
            if (behaviour.delayMs > 0)
                QTimer::singleShot(behaviour.delayMs, &sim,
                                   [&sim, device, behaviour] { answer(sim, device, behaviour); });
            else
                answer(sim, device, behaviour);
        }
    });

    // Adds a command that changes the behaviour of one played device.
    const auto addDeviceCommand = [&sim, behaviours](const QString &name, const QString &usage, int minArguments,
                                                     auto change) {
        sim.addCommand(name, [&sim, behaviours, usage, minArguments, change](const QStringList &arguments) {
            int address = 0;
            if (arguments.size() < minArguments || arguments.size() > 2 || !playedAddress(sim, arguments[0], address))
                return Answer::error(QStringLiteral("usage: ") + usage);
            SearchBehaviour &behaviour = (*behaviours)[address];
            bool ok = true;
            const int value = arguments.size() > 1 ? arguments[1].toInt(&ok) : 0;
            if (!ok || value < 0)
                return Answer::error(QStringLiteral("usage: ") + usage);
            change(behaviour, arguments.size() > 1, value);
            return Answer();
        });
    };
    addDeviceCommand(QStringLiteral("search-hold"), QStringLiteral("search-hold ADDR [MS]"), 1,
                     [](SearchBehaviour &behaviour, bool given, int value) {
                         behaviour.silent = !given;
                         behaviour.delayMs = value;
                     });
    addDeviceCommand(QStringLiteral("search-repeat"), QStringLiteral("search-repeat ADDR N"), 2,
                     [](SearchBehaviour &behaviour, bool, int value) { behaviour.repeats = value; });
    addDeviceCommand(QStringLiteral("search-type"), QStringLiteral("search-type ADDR TYPE"), 2,
                     [](SearchBehaviour &behaviour, bool, int value) { behaviour.typeCode = value & 0xFF; });
    addDeviceCommand(QStringLiteral("search-reset"), QStringLiteral("search-reset ADDR"), 1,
                     [](SearchBehaviour &behaviour, bool, int) { behaviour = SearchBehaviour(); });
});

} // namespace
