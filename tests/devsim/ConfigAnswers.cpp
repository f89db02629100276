// Configuration answers: every played device whose type the catalogue (--catalogue) describes
// answers a request 85 FF aa TT with its replies 10 rr aa TT, one per column and section, and
// a key request 85 FF aa 03 | LL HH with the two replies of that key (FF FF: of every key).
// ADDR is the device address the user sees; tables, columns and parameters count from 1 in
// catalogue order.
//   config-set ADDR TABLE COLUMN PARAM VALUE   store a raw value (a flag is 0 or 1)
//   config-get ADDR TABLE COLUMN PARAM         the stored value
//   config-key ADDR NUMBER [VALUE ...]         hold a key with the key table's values in order
//   config-unkey ADDR NUMBER                   forget a key
//   config-state FILE                          run the config-set / config-key lines of a file
//   config-getkey ADDR NUMBER                  the values of a key held, in the key table's order
//   config-dump ADDR                           everything held: T<table>C<column>=v,v,...
//                                              per column, then K<number>=v,v,... per key
// A device that moves answers at its new address; a factory reset brings back the defaults.
// Writes 01 rr aa kk take effect at the end of the write, 02 FF aa 00 (ConfigWrites.h).
// Faults, until config-normal ADDR:
//   config-silent ADDR                         no answer at all
//   config-drop ADDR TT                        no answer to requests of table kind TT (hex)
//   config-delay ADDR MS                       every answer MS milliseconds late
//   config-foreign ADDR OTHER                  answers carry the bus address of device OTHER
//   config-short ADDR LENGTH                   answers carry only LENGTH data bytes
//   write-ignore ADDR                          takes no write
//   bus-cut-after N                            leaves the bus after N more write frames (to any
//                                              device); config-normal of any device calls it off

#include "ConfigAnswersDevice.h"
#include "ConfigWrites.h"
#include "SimModule.h"
#include "Simulator.h"

#include <QFile>
#include <QSet>

namespace {

using Answer = Simulator::Answer;

constexpr uint8_t RequestMark = 0x85;
constexpr uint8_t ReplyMark = 0x10;

struct Faults {
    bool silent = false;
    QSet<int> droppedKinds;
    int delayMs = 0;
    std::optional<int> foreignBusAddress;
    std::optional<int> length;
    bool ignoreWrites = false;
};

struct PlayedDevice {
    SimDevice device;
    SimConfiguration configuration;
    Faults faults;
    SimConfigWrites writes;
};

class ConfigPlayer : public QObject {
public:
    explicit ConfigPlayer(Simulator &sim) : QObject(&sim), sim_(sim)
    {
        readCatalogue();
        sim.addFrameHandler([this](const SimFrame &frame) { receive(frame); });
        connect(&sim, &Simulator::deviceMoved, this, [this](int from, int to) {
            for (PlayedDevice &played : devices_)
                if (played.device.address == from)
                    played.device.address = to;
        });
        connect(&sim, &Simulator::deviceReset, this, [this](int address) {
            for (PlayedDevice &played : devices_)
                if (played.device.address == address) {
                    played.configuration = SimConfiguration(played.configuration.type());
                    played.writes.clear();
                }
        });
        addCommand("config-set", &ConfigPlayer::set);
        addCommand("config-get", &ConfigPlayer::get);
        addCommand("config-key", &ConfigPlayer::key);
        addCommand("config-unkey", &ConfigPlayer::unkey);
        addCommand("config-state", &ConfigPlayer::state);
        addCommand("config-normal", &ConfigPlayer::normal);
        addCommand("config-silent", &ConfigPlayer::silent);
        addCommand("config-drop", &ConfigPlayer::drop);
        addCommand("config-delay", &ConfigPlayer::delay);
        addCommand("config-foreign", &ConfigPlayer::foreign);
        addCommand("config-short", &ConfigPlayer::shortFrames);
        addCommand("config-getkey", &ConfigPlayer::getKey);
        addCommand("config-dump", &ConfigPlayer::dump);
        addCommand("write-ignore", &ConfigPlayer::ignoreWrites);
        addCommand("bus-cut-after", &ConfigPlayer::cutBusAfter);
    }

private:
    using Command = Answer (ConfigPlayer::*)(const QStringList &);

    void addCommand(const char *name, Command command)
    {
        sim_.addCommand(QLatin1String(name),
                        [this, command](const QStringList &arguments) { return (this->*command)(arguments); });
    }

    void readCatalogue()
    {
        if (sim_.options().catalogueFile.isEmpty())
            return;
        QString error;
        const QList<SimDeviceType> types = SimCatalogue::read(sim_.options().catalogueFile, error);
        for (const SimDevice &device : sim_.options().devices)
            for (const SimDeviceType &type : types)
                if (type.typeCode == device.type) {
                    devices_.append({device, SimConfiguration(type), {}, {}});
                    break;
                }
    }

    PlayedDevice *deviceAt(const QString &address)
    {
        bool ok = false;
        const int number = address.toInt(&ok);
        for (PlayedDevice &played : devices_)
            if (ok && played.device.address == number)
                return &played;
        return nullptr;
    }

    static Answer noDevice(const QString &address)
    {
        return Answer::error(QStringLiteral("no configured device at ") + address);
    }

    static std::optional<QList<qint64>> numbers(const QStringList &texts)
    {
        QList<qint64> result;
        for (const QString &text : texts) {
            bool ok = false;
            result.append(text.toLongLong(&ok));
            if (!ok)
                return std::nullopt;
        }
        return result;
    }

    Answer set(const QStringList &arguments)
    {
        PlayedDevice *played = deviceAt(arguments.value(0));
        const auto values = numbers(arguments.mid(1));
        if (!played)
            return noDevice(arguments.value(0));
        if (arguments.size() != 5 || !values ||
            !played->configuration.setValue(int((*values)[0] - 1), int((*values)[1] - 1), int((*values)[2] - 1),
                                            (*values)[3]))
            return Answer::error(QStringLiteral("usage: config-set ADDR TABLE COLUMN PARAM VALUE"));
        return Answer();
    }

    Answer get(const QStringList &arguments)
    {
        PlayedDevice *played = deviceAt(arguments.value(0));
        const auto values = numbers(arguments.mid(1));
        if (!played)
            return noDevice(arguments.value(0));
        std::optional<qint64> value;
        if (arguments.size() == 4 && values)
            value = played->configuration.value(int((*values)[0] - 1), int((*values)[1] - 1), int((*values)[2] - 1));
        if (!value)
            return Answer::error(QStringLiteral("usage: config-get ADDR TABLE COLUMN PARAM"));
        return Answer{QString::number(*value)};
    }

    Answer key(const QStringList &arguments)
    {
        PlayedDevice *played = deviceAt(arguments.value(0));
        const auto values = numbers(arguments.mid(1));
        if (!played)
            return noDevice(arguments.value(0));
        if (!values || values->isEmpty() || !played->configuration.setKey(int(values->first()), values->mid(1)))
            return Answer::error(QStringLiteral("usage: config-key ADDR NUMBER [VALUE ...]"));
        return Answer();
    }

    Answer getKey(const QStringList &arguments)
    {
        PlayedDevice *played = deviceAt(arguments.value(0));
        if (!played)
            return noDevice(arguments.value(0));
        bool ok = false;
        const int number = arguments.value(1).toInt(&ok);
        const std::optional<QList<qint64>> values = played->configuration.key(number);
        if (arguments.size() != 2 || !ok || !values)
            return Answer::error(QStringLiteral("no such key"));
        QStringList texts;
        for (qint64 value : *values)
            texts << QString::number(value);
        return Answer{texts.join(QLatin1Char(' '))};
    }

    Answer dump(const QStringList &arguments)
    {
        PlayedDevice *played = deviceAt(arguments.value(0));
        if (!played)
            return noDevice(arguments.value(0));
        if (arguments.size() != 1)
            return Answer::error(QStringLiteral("usage: config-dump ADDR"));
        return Answer{played->configuration.dump()};
    }

    Answer unkey(const QStringList &arguments)
    {
        PlayedDevice *played = deviceAt(arguments.value(0));
        if (!played)
            return noDevice(arguments.value(0));
        if (arguments.size() != 2 || !played->configuration.removeKey(arguments[1].toInt()))
            return Answer::error(QStringLiteral("no such key"));
        return Answer();
    }

    Answer state(const QStringList &arguments)
    {
        QFile file(arguments.join(QLatin1Char(' ')));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return Answer::error(QStringLiteral("cannot read ") + file.fileName());
        int lineNumber = 0;
        while (!file.atEnd()) {
            ++lineNumber;
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString name = words.takeFirst();
            Answer answer = name == QLatin1String("config-set")   ? set(words)
                            : name == QLatin1String("config-key") ? key(words)
                                                                  : Answer::error(QStringLiteral("unknown line"));
            if (!answer.ok)
                return Answer::error(QStringLiteral("line %1: %2").arg(lineNumber).arg(answer.text));
        }
        return Answer();
    }

    // Runs `change` on the faults of the device named by the first argument.
    Answer fault(const QStringList &arguments, int count, const std::function<bool(Faults &)> &change)
    {
        PlayedDevice *played = deviceAt(arguments.value(0));
        if (!played)
            return noDevice(arguments.value(0));
        if (arguments.size() != count || !change(played->faults))
            return Answer::error(QStringLiteral("bad arguments"));
        return Answer();
    }

    Answer normal(const QStringList &arguments)
    {
        return fault(arguments, 1, [this](Faults &faults) {
            faults = {};
            cutAfter_.reset();
            return true;
        });
    }

    Answer ignoreWrites(const QStringList &arguments)
    {
        return fault(arguments, 1, [](Faults &faults) { return faults.ignoreWrites = true; });
    }

    Answer cutBusAfter(const QStringList &arguments)
    {
        bool ok = false;
        const int frames = arguments.value(0).toInt(&ok);
        if (arguments.size() != 1 || !ok || frames < 1)
            return Answer::error(QStringLiteral("usage: bus-cut-after N (N >= 1)"));
        cutAfter_ = frames;
        return Answer();
    }

    Answer silent(const QStringList &arguments)
    {
        return fault(arguments, 1, [](Faults &faults) { return faults.silent = true; });
    }

    Answer drop(const QStringList &arguments)
    {
        return fault(arguments, 2, [&](Faults &faults) {
            bool ok = false;
            const int kind = arguments[1].toInt(&ok, 16);
            if (ok)
                faults.droppedKinds.insert(kind);
            return ok;
        });
    }

    Answer delay(const QStringList &arguments)
    {
        return fault(arguments, 2, [&](Faults &faults) {
            bool ok = false;
            faults.delayMs = arguments[1].toInt(&ok);
            return ok && faults.delayMs >= 0;
        });
    }

    Answer foreign(const QStringList &arguments)
    {
        return fault(arguments, 2, [&](Faults &faults) {
            bool ok = false;
            const int address = arguments[1].toInt(&ok);
            faults.foreignBusAddress = address - 1;
            return ok && address >= 1 && address <= 256;
        });
    }

    Answer shortFrames(const QStringList &arguments)
    {
        return fault(arguments, 2, [&](Faults &faults) {
            bool ok = false;
            faults.length = arguments[1].toInt(&ok);
            return ok && *faults.length >= 0 && *faults.length <= 8;
        });
    }

    void receive(const SimFrame &frame)
    {
        if (SimConfigWrites::isWriteFrame(frame)) {
            write(frame);
            return;
        }
        if (!frame.extended || frame.b0() != RequestMark || frame.b1() != 0xFF)
            return;
        for (PlayedDevice &played : devices_) {
            if (played.device.busAddress() != frame.b2())
                continue;
            // A key request too short to name its key asks for none.
            const int keyNumber = frame.data.size() >= 2 ? uint8_t(frame.data[0]) | uint8_t(frame.data[1]) << 8 : -1;
            answer(played, frame.b3(), keyNumber);
        }
    }

    void write(const SimFrame &frame)
    {
        for (PlayedDevice &played : devices_)
            if (played.device.busAddress() == frame.b2() && !played.faults.ignoreWrites)
                played.writes.take(frame, played.configuration);
        if (cutAfter_ && --*cutAfter_ == 0) {
            cutAfter_.reset();
            sim_.leaveBus();
        }
    }

    void answer(const PlayedDevice &played, int kind, int keyNumber)
    {
        const Faults &faults = played.faults;
        if (faults.silent || faults.droppedKinds.contains(kind))
            return;
        const int busAddress = faults.foreignBusAddress.value_or(played.device.busAddress());
        QList<SimFrame> frames;
        for (const SimConfiguration::Reply &reply : played.configuration.answer(kind, keyNumber)) {
            frames.append(SimFrame::fromTextId(ReplyMark, uint8_t(reply.section), uint8_t(busAddress),
                                               uint8_t(reply.kind), reply.data.left(faults.length.value_or(8))));
        }
        sim_.sendAfter(frames, faults.delayMs);
    }

    Simulator &sim_;
    QList<PlayedDevice> devices_;
    std::optional<int> cutAfter_; // write frames still heard before the bus is left
};

const SimModule configAnswers([](Simulator &sim) { new ConfigPlayer(sim); });

} // namespace
