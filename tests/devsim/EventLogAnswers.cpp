// Event logs of the fire-extinguishing panels. A panel at bus address aa answers the size
// request EE FF aa 00 with the index of its last record, and the record request EE FF aa 01
// (record index in d0 d1: high byte first for "aspt", low byte first for "aspt-a") with every
// reply of that record (EventLogRecords.h). A record past the log's last gets no answer.
// Played catalogue devices named "Торнел-АСПТ" and "Торнел-АСПТ-А" keep a log of 500 events
// seeded with their address; a panel that takes a new address keeps its log there. ADDR is the
// device address the user sees.
//   eventlog-panel ADDR aspt|aspt-a EVENTS [SEED]   a panel with EVENTS (1..65536) records
// Faults, until eventlog-normal ADDR:
//   eventlog-drop ADDR KIND INDEX TIMES   leave out reply KIND (hex: 1A, 1B, 1C) of record INDEX
//                                         TIMES times (-1: always)
//   eventlog-size ADDR silent|MS          no size reply, or one MS ms late
//   eventlog-delay ADDR MS                every reply MS ms late
//   eventlog-foreign ADDR OTHER           replies carry the bus address of device OTHER
//   eventlog-skew ADDR DELTA              record replies carry their record index + DELTA
//   eventlog-stop ADDR N                  no answer for records beyond the first N asked for
//   eventlog-short ADDR LENGTH            replies carry only LENGTH data bytes
//   eventlog-cut ADDR INDEX               the line is cut when record INDEX is asked for: the
//                                         simulator leaves the bus without answering

#include "CatalogueDevices.h"
#include "EventLogRecords.h"
#include "SimModule.h"
#include "Simulator.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace {

using Answer = Simulator::Answer;
using EventLogRecords::Model;
using EventLogRecords::Reply;

constexpr uint8_t LogMark = 0xEE;
constexpr uint8_t SizeRequest = 0x00;
constexpr uint8_t RecordRequest = 0x01;
constexpr uint32_t DefaultEvents = 500;
constexpr uint32_t MaxEvents = 65536;

struct Faults {
    QHash<uint32_t, int> drops; // kind << 16 | index: replies still to leave out
    bool sizeSilent = false;
    int sizeDelayMs = 0;
    int delayMs = 0;
    std::optional<int> foreignBusAddress;
    int skew = 0;
    std::optional<int> stopAfter;
    QSet<uint16_t> answered;
    std::optional<int> length;
    std::optional<int> cutAt;
};

struct Panel {
    Model model = Model::Aspt;
    uint32_t events = DefaultEvents;
    uint32_t seed = 0;
    Faults faults;
};

// The kind a reply is known by: b3 for the АСПТ panel, b1 for the АСПТ-А panel.
uint8_t kindOf(Model model, const Reply &reply)
{
    return model == Model::Aspt ? reply.id[3] : reply.id[1];
}

class EventLogPlayer : public QObject {
public:
    explicit EventLogPlayer(Simulator &sim) : QObject(&sim), sim_(sim)
    {
        playCatalogueModels();
        sim.addFrameHandler([this](const SimFrame &frame) { receive(frame); });
        connect(&sim, &Simulator::deviceMoved, this, [this](int from, int to) {
            if (panels_.contains(from - 1))
                panels_.insert(to - 1, panels_.take(from - 1));
        });
        sim.addCommand(QStringLiteral("eventlog-panel"), [this](const QStringList &a) { return panel(a); });
        sim.addCommand(QStringLiteral("eventlog-normal"), [this](const QStringList &a) {
            return change(a, 1, [](Panel &panel, const QStringList &) {
                panel.faults = Faults();
                return true;
            });
        });
        sim.addCommand(QStringLiteral("eventlog-drop"), [this](const QStringList &a) { return drop(a); });
        sim.addCommand(QStringLiteral("eventlog-size"), [this](const QStringList &a) {
            return change(a, 2, [](Panel &panel, const QStringList &values) {
                bool ok = false;
                const int delay = values[0].toInt(&ok);
                panel.faults.sizeSilent = values[0] == QLatin1String("silent");
                panel.faults.sizeDelayMs = ok ? delay : 0;
                return panel.faults.sizeSilent || (ok && delay >= 0);
            });
        });
        addNumberFault(QStringLiteral("eventlog-delay"), [](Faults &faults, int value) {
            faults.delayMs = value;
            return value >= 0;
        });
        addNumberFault(QStringLiteral("eventlog-foreign"), [](Faults &faults, int value) {
            faults.foreignBusAddress = value - 1;
            return value >= 1 && value <= 256;
        });
        addNumberFault(QStringLiteral("eventlog-skew"), [](Faults &faults, int value) {
            faults.skew = value;
            return true;
        });
        addNumberFault(QStringLiteral("eventlog-stop"), [](Faults &faults, int value) {
            faults.stopAfter = value;
            return value >= 0;
        });
        addNumberFault(QStringLiteral("eventlog-short"), [](Faults &faults, int value) {
            faults.length = value;
            return value >= 0 && value <= 8;
        });
        addNumberFault(QStringLiteral("eventlog-cut"), [](Faults &faults, int value) {
            faults.cutAt = value;
            return value >= 0 && value <= 0xFFFF;
        });
    }

private:
    void playCatalogueModels()
    {
        const QString &catalogue = sim_.options().catalogueFile;
        if (catalogue.isEmpty())
            return;
        const int asptType = CatalogueDevices::typeCode(catalogue, QStringLiteral("Торнел-АСПТ"));
        const int asptAType = CatalogueDevices::typeCode(catalogue, QStringLiteral("Торнел-АСПТ-А"));
        for (const SimDevice &device : sim_.options().devices) {
            if (device.type != asptType && device.type != asptAType)
                continue;
            Panel &panel = panels_[device.busAddress()];
            panel.model = device.type == asptType ? Model::Aspt : Model::AsptA;
            panel.seed = uint32_t(device.address);
        }
    }

    Answer panel(const QStringList &arguments)
    {
        const QString usage = QStringLiteral("usage: eventlog-panel ADDR aspt|aspt-a EVENTS [SEED]");
        bool addressOk = false, eventsOk = false, seedOk = true;
        const int address = arguments.value(0).toInt(&addressOk);
        const QString model = arguments.value(1);
        const uint events = arguments.value(2).toUInt(&eventsOk);
        const uint seed = arguments.size() > 3 ? arguments[3].toUInt(&seedOk) : uint(address);
        if (arguments.size() < 3 || arguments.size() > 4 || !addressOk || address < 1 || address > 256 ||
            (model != QLatin1String("aspt") && model != QLatin1String("aspt-a")) || !eventsOk || events < 1 ||
            events > MaxEvents || !seedOk)
            return Answer::error(usage);
        Panel &panel = panels_[address - 1];
        panel.model = model == QLatin1String("aspt") ? Model::Aspt : Model::AsptA;
        panel.events = events;
        panel.seed = seed;
        panel.faults = Faults();
        return Answer();
    }

    // Runs `apply` on the faults of the panel at the first argument's address with the other
    // arguments; `count` arguments in all.
    template <class Apply> Answer change(const QStringList &arguments, int count, Apply apply)
    {
        bool ok = false;
        const int address = arguments.value(0).toInt(&ok);
        const auto found = panels_.find(address - 1);
        if (!ok || arguments.size() != count || found == panels_.end())
            return Answer::error(QStringLiteral("usage: ADDR of a panel and %1 value(s)").arg(count - 1));
        if (!apply(*found, arguments.mid(1)))
            return Answer::error(QStringLiteral("bad value"));
        return Answer();
    }

    template <class Set> void addNumberFault(const QString &name, Set set)
    {
        sim_.addCommand(name, [this, set](const QStringList &arguments) {
            return change(arguments, 2, [set](Panel &panel, const QStringList &values) {
                bool ok = false;
                const int value = values[0].toInt(&ok);
                return ok && set(panel.faults, value);
            });
        });
    }

    Answer drop(const QStringList &arguments)
    {
        return change(arguments, 4, [](Panel &panel, const QStringList &values) {
            bool kindOk = false, indexOk = false, timesOk = false;
            const uint kind = values[0].toUInt(&kindOk, 16);
            const uint index = values[1].toUInt(&indexOk);
            const int times = values[2].toInt(&timesOk);
            if (!kindOk || kind > 0xFF || !indexOk || index > 0xFFFF || !timesOk)
                return false;
            panel.faults.drops[kind << 16 | index] = times;
            return true;
        });
    }

    void receive(const SimFrame &frame)
    {
        if (!frame.extended || frame.b0() != LogMark || frame.b1() != 0xFF)
            return;
        const auto found = panels_.find(frame.b2());
        if (found == panels_.end())
            return;
        Panel &panel = *found;
        const int busAddress = frame.b2();
        if (frame.b3() == SizeRequest) {
            if (!panel.faults.sizeSilent)
                send(panel, {EventLogRecords::sizeReply(panel.model, busAddress, panel.events)},
                     panel.faults.sizeDelayMs + panel.faults.delayMs);
            return;
        }
        if (frame.b3() != RecordRequest || frame.data.size() < 2)
            return;
        const uint8_t first = uint8_t(frame.data[0]), second = uint8_t(frame.data[1]);
        const uint16_t index =
            panel.model == Model::Aspt ? uint16_t(first << 8 | second) : uint16_t(second << 8 | first);
        if (index >= panel.events)
            return;
        Faults &faults = panel.faults;
        if (faults.cutAt == index) {
            sim_.leaveBus();
            return;
        }
        if (faults.stopAfter && !faults.answered.contains(index) && faults.answered.size() >= *faults.stopAfter)
            return;
        faults.answered.insert(index);
        QList<Reply> replies;
        for (Reply reply : EventLogRecords::recordReplies(panel.model, panel.seed, busAddress, index)) {
            const auto dropped = faults.drops.find(uint32_t(kindOf(panel.model, reply)) << 16 | index);
            if (dropped != faults.drops.end() && *dropped != 0) {
                if (*dropped > 0)
                    --*dropped;
                continue;
            }
            const uint16_t shown = uint16_t(index + faults.skew);
            if (panel.model == Model::Aspt) {
                reply.data[0] = uint8_t(shown >> 8);
                reply.data[1] = uint8_t(shown);
            } else {
                reply.data[0] = uint8_t(shown);
                reply.data[1] = uint8_t(shown >> 8);
            }
            replies << reply;
        }
        send(panel, replies, faults.delayMs);
    }

    void send(const Panel &panel, const QList<Reply> &replies, int delayMs)
    {
        QList<SimFrame> frames;
        for (Reply reply : replies) {
            if (panel.faults.foreignBusAddress)
                reply.id[2] = uint8_t(*panel.faults.foreignBusAddress);
            frames << SimFrame::fromTextId(reply.id[0], reply.id[1], reply.id[2], reply.id[3],
                                           QByteArray(reinterpret_cast<const char *>(reply.data.data()),
                                                      panel.faults.length.value_or(int(reply.data.size()))));
        }
        sim_.sendAfter(frames, delayMs);
    }

    Simulator &sim_;
    QHash<int, Panel> panels_; // by bus address
};

const SimModule eventLogAnswers([](Simulator &sim) { new EventLogPlayer(sim); });

} // namespace
