// What every played device does with the service tools' frames. ADDR is the device address the
// user sees; a device that takes a new address is found at it from then on.
//   EF FF aa 00                  version request: 47 FF aa 00 | 00 d1 d2 d3 ("service-version ADDR")
//   00 FF aa 00 | NN 00 00 00    takes the address NN + 1 ("service-address ADDR NEW")
//   02 FF NN 00                  ends an address change ("service-end ADDR")
//   00 FF aa 01 | NN OO          the detector at OO + 1 (OO = 64: the first without an address)
//                                takes NN + 1 ("service-line ADDR detector OLD NEW", OLD 0 for
//                                one without an address, "... none" when there is none); 02: a
//                                module
//   84 FF aa 01 | NN             confirms a detector at NN + 1: 20 FF aa 01 | NN
//                                ("service-confirm ADDR detector NEW yes|no"); 02: a module
//   00 FF aa 03 | X              the first detector (X < 80) or module (X with bit 7) without an
//                                address takes (X & 7F) + 1 and answers 20 FF aa 03 | X
//                                ("service-autoinc ADDR detector|module NEW", "... none" when no
//                                new one waits)
//   87 FF aa 00, 00 FF aa 00 | aa 00 00 FF   factory reset ("service-reset ADDR general|own"):
//                                the configuration goes back to the catalogue defaults
//   88 FF aa 00, 00 FF aa 00 | aa 00 00 01   restart ("service-restart ADDR general|own")
// Commands:
//   service-version ADDR MAJOR.MINOR.BUILD   the firmware version (3.1.0 at start)
//   service-detectors ADDR [A ...]           the detectors on its lines, 0 for one without an
//   service-modules ADDR [A ...]             address yet (1 2 3 0 0 0 at start); the modules
//                                            likewise (1 2 3 0 0 at start)
//   service-get ADDR detectors|modules       their addresses, in order
// Faults of the device's answers (version, confirmation, automatic increment), until
// service-normal ADDR:
//   service-silent ADDR          hears no service request
//   service-late ADDR MS         answers MS milliseconds late
//   service-wrong ADDR           answers with another d0 and changes nothing
//   service-crowd ADDR           answers an automatic increment with d7 = 3 and changes nothing
//   service-from ADDR N          hears each kind of request from its N-th try on
//   service-short ADDR LENGTH    answers carry LENGTH data bytes
//   service-stutter ADDR         every answer comes twice, first without data bytes

#include "SimModule.h"
#include "Simulator.h"

#include <QHash>

namespace {

using Answer = Simulator::Answer;

constexpr uint8_t AddressMark = 0x00;
constexpr uint8_t EndMark = 0x02;
constexpr uint8_t ConfirmMark = 0x84;
constexpr uint8_t ResetMark = 0x87;
constexpr uint8_t RestartMark = 0x88;
constexpr uint8_t VersionMark = 0xEF;
constexpr uint8_t VersionReplyMark = 0x47;
constexpr uint8_t AnswerMark = 0x20;
constexpr int AutoIncrementKind = 0x03;
constexpr int NoOldAddress = 0x64;

struct Faults {
    bool silent = false;
    int delayMs = 0;
    bool wrong = false;
    bool crowd = false;
    int fromTry = 1;
    int length = 8;
    bool stutter = false;
};

struct ServiceState {
    int version[3] = {3, 1, 0};
    // Detectors, then modules: their addresses, 0 for one that has none yet. A line to try the
    // program on: three of each kind in place and new ones waiting for the automatic increment.
    QList<int> lines[2] = {{1, 2, 3, 0, 0, 0}, {1, 2, 3, 0, 0}};
    Faults faults;
    QHash<int, int> tries; // per request kind
};

const char *lineName(int kind)
{
    return kind == 1 ? "detector" : "module";
}

class ServicePlayer : public QObject {
public:
    explicit ServicePlayer(Simulator &sim) : QObject(&sim), sim_(sim)
    {
        for (const SimDevice &device : sim.options().devices)
            states_.insert(device.address, {});
        sim.addFrameHandler([this](const SimFrame &frame) { receive(frame); });
        connect(&sim, &Simulator::deviceMoved, this,
                [this](int from, int to) { states_.insert(to, states_.take(from)); });
        addCommand("service-version", &ServicePlayer::setVersion);
        addCommand("service-detectors", &ServicePlayer::setDetectors);
        addCommand("service-modules", &ServicePlayer::setModules);
        addCommand("service-get", &ServicePlayer::get);
        addCommand("service-normal", &ServicePlayer::normal);
        addCommand("service-silent", &ServicePlayer::silent);
        addCommand("service-late", &ServicePlayer::late);
        addCommand("service-wrong", &ServicePlayer::wrong);
        addCommand("service-crowd", &ServicePlayer::crowd);
        addCommand("service-from", &ServicePlayer::fromTry);
        addCommand("service-short", &ServicePlayer::shortAnswers);
        addCommand("service-stutter", &ServicePlayer::stutter);
    }

private:
    using Command = Answer (ServicePlayer::*)(ServiceState &, const QStringList &);

    // A command on the device named by its first argument.
    void addCommand(const char *name, Command command)
    {
        sim_.addCommand(QLatin1String(name), [this, command](const QStringList &arguments) {
            bool ok = false;
            const int address = arguments.value(0).toInt(&ok);
            if (!ok || !states_.contains(address))
                return Answer::error(QStringLiteral("no device at ") + arguments.value(0));
            return (this->*command)(states_[address], arguments.mid(1));
        });
    }

    static Answer usage(const char *text) { return Answer::error(QStringLiteral("usage: ") + QLatin1String(text)); }

    // Whole numbers in a range, or none.
    static std::optional<QList<int>> numbers(const QStringList &texts, int lowest, int highest)
    {
        QList<int> values;
        for (const QString &text : texts) {
            bool ok = false;
            const int value = text.toInt(&ok);
            if (!ok || value < lowest || value > highest)
                return std::nullopt;
            values.append(value);
        }
        return values;
    }

    Answer setVersion(ServiceState &state, const QStringList &arguments)
    {
        const auto parts = numbers(arguments.value(0).split(QLatin1Char('.')), 0, 255);
        if (arguments.size() != 1 || !parts || parts->size() != 3)
            return usage("service-version ADDR MAJOR.MINOR.BUILD");
        for (int i = 0; i < 3; ++i)
            state.version[i] = (*parts)[i];
        return Answer();
    }

    static Answer setLines(QList<int> &lines, const QStringList &arguments)
    {
        const auto addresses = numbers(arguments, 0, 128);
        if (!addresses)
            return usage("service-detectors|service-modules ADDR [A ...]");
        lines = *addresses;
        return Answer();
    }

    Answer setDetectors(ServiceState &state, const QStringList &arguments)
    {
        return setLines(state.lines[0], arguments);
    }
    Answer setModules(ServiceState &state, const QStringList &arguments) { return setLines(state.lines[1], arguments); }

    Answer get(ServiceState &state, const QStringList &arguments)
    {
        const QString what = arguments.value(0);
        if (arguments.size() != 1 || (what != QLatin1String("detectors") && what != QLatin1String("modules")))
            return usage("service-get ADDR detectors|modules");
        QStringList texts;
        for (int address : std::as_const(state.lines[what == QLatin1String("detectors") ? 0 : 1]))
            texts.append(QString::number(address));
        return Answer{texts.join(QLatin1Char(' '))};
    }

    Answer normal(ServiceState &state, const QStringList &)
    {
        state.faults = {};
        state.tries.clear();
        return Answer();
    }

    Answer silent(ServiceState &state, const QStringList &)
    {
        state.faults.silent = true;
        return Answer();
    }

    Answer wrong(ServiceState &state, const QStringList &)
    {
        state.faults.wrong = true;
        return Answer();
    }

    Answer crowd(ServiceState &state, const QStringList &)
    {
        state.faults.crowd = true;
        return Answer();
    }

    Answer late(ServiceState &state, const QStringList &arguments)
    {
        const auto value = numbers(arguments, 0, 600000);
        if (!value || value->size() != 1)
            return usage("service-late ADDR MS");
        state.faults.delayMs = value->first();
        return Answer();
    }

    Answer fromTry(ServiceState &state, const QStringList &arguments)
    {
        const auto value = numbers(arguments, 1, 1000);
        if (!value || value->size() != 1)
            return usage("service-from ADDR N");
        state.faults.fromTry = value->first();
        state.tries.clear();
        return Answer();
    }

    Answer shortAnswers(ServiceState &state, const QStringList &arguments)
    {
        const auto value = numbers(arguments, 0, 8);
        if (!value || value->size() != 1)
            return usage("service-short ADDR LENGTH");
        state.faults.length = value->first();
        return Answer();
    }

    Answer stutter(ServiceState &state, const QStringList &)
    {
        state.faults.stutter = true;
        return Answer();
    }

    void receive(const SimFrame &frame)
    {
        if (!frame.extended || frame.b1() != 0xFF)
            return;
        const auto byte = [&frame](int i) { return i < frame.data.size() ? int(uint8_t(frame.data[i])) : 0; };
        if (frame.b0() == EndMark && frame.b3() == 0x00) {
            if (states_.contains(frame.b2() + 1))
                sim_.event(QStringLiteral("service-end %1").arg(frame.b2() + 1));
            return;
        }
        // Every device at the frame's bus address acts on it; a move changes the list.
        QList<int> addressed;
        for (const SimDevice &device : sim_.options().devices)
            if (device.busAddress() == frame.b2() && !addressed.contains(device.address))
                addressed.append(device.address);
        for (int address : std::as_const(addressed)) {
            const int busAddress = address - 1;
            switch (frame.b0()) {
            case VersionMark:
                if (frame.b3() == 0x00)
                    answerVersion(address);
                break;
            case ResetMark:
            case RestartMark:
                if (frame.b3() == 0x00)
                    command(address, frame.b0() == ResetMark, QStringLiteral("general"));
                break;
            case ConfirmMark:
                if (frame.b3() == 1 || frame.b3() == 2)
                    confirm(address, frame.b3(), byte(0));
                break;
            case AddressMark:
                if (frame.b3() == 0x00 && byte(0) == busAddress && (byte(3) == 0xFF || byte(3) == 0x01))
                    command(address, byte(3) == 0xFF, QStringLiteral("own"));
                else if (frame.b3() == 0x00)
                    move(address, byte(0) + 1);
                else if (frame.b3() == 1 || frame.b3() == 2)
                    changeLineAddress(address, frame.b3(), byte(1), byte(0));
                else if (frame.b3() == AutoIncrementKind)
                    autoIncrement(address, byte(0));
                break;
            default:
                break;
            }
        }
    }

    void command(int address, bool reset, const QString &form)
    {
        sim_.event(QStringLiteral("service-%1 %2 %3")
                       .arg(reset ? QStringLiteral("reset") : QStringLiteral("restart"))
                       .arg(address)
                       .arg(form));
        if (reset)
            sim_.resetDevice(address);
    }

    void move(int address, int newAddress)
    {
        sim_.event(QStringLiteral("service-address %1 %2").arg(address).arg(newAddress));
        if (newAddress != address)
            sim_.moveDevice(address, newAddress);
    }

    void changeLineAddress(int address, int kind, int oldByte, int newByte)
    {
        QList<int> &lines = states_[address].lines[kind - 1];
        const int old = oldByte == NoOldAddress ? 0 : oldByte + 1;
        const qsizetype at = lines.indexOf(old);
        if (at < 0) {
            sim_.event(QStringLiteral("service-line %1 %2 none").arg(address).arg(QLatin1String(lineName(kind))));
            return;
        }
        lines[at] = newByte + 1;
        sim_.event(QStringLiteral("service-line %1 %2 %3 %4")
                       .arg(address)
                       .arg(QLatin1String(lineName(kind)))
                       .arg(old)
                       .arg(newByte + 1));
    }

    // Whether the device hears this request of the kind at all, as its faults have it.
    bool hears(ServiceState &state, int requestKind)
    {
        const int tryNumber = ++state.tries[requestKind];
        return !state.faults.silent && tryNumber >= state.faults.fromTry;
    }

    void answer(const ServiceState &state, uint8_t b0, int busAddress, int b3, QByteArray data)
    {
        const SimFrame frame =
            SimFrame::fromTextId(b0, 0xFF, uint8_t(busAddress), uint8_t(b3), data.left(state.faults.length));
        QList<SimFrame> frames{frame};
        if (state.faults.stutter)
            frames.prepend(SimFrame::fromTextId(b0, 0xFF, uint8_t(busAddress), uint8_t(b3), QByteArray()));
        sim_.sendAfter(frames, state.faults.delayMs);
    }

    void answerVersion(int address)
    {
        ServiceState &state = states_[address];
        sim_.event(QStringLiteral("service-version %1").arg(address));
        if (!hears(state, VersionMark))
            return;
        QByteArray data(8, '\0');
        for (int i = 0; i < 3; ++i)
            data[i + 1] = char(state.version[i]);
        if (state.faults.wrong)
            data[0] = 0x01;
        answer(state, VersionReplyMark, address - 1, 0x00, data);
    }

    void confirm(int address, int kind, int newByte)
    {
        ServiceState &state = states_[address];
        const bool present = state.lines[kind - 1].contains(newByte + 1);
        sim_.event(QStringLiteral("service-confirm %1 %2 %3 %4")
                       .arg(address)
                       .arg(QLatin1String(lineName(kind)))
                       .arg(newByte + 1)
                       .arg(present ? QStringLiteral("yes") : QStringLiteral("no")));
        if (!present || !hears(state, ConfirmMark << 8 | kind))
            return;
        QByteArray data(8, '\0');
        data[0] = char(state.faults.wrong ? newByte ^ 1 : newByte);
        answer(state, AnswerMark, address - 1, kind, data);
    }

    void autoIncrement(int address, int x)
    {
        ServiceState &state = states_[address];
        const int kind = x & 0x80 ? 2 : 1;
        QList<int> &lines = state.lines[kind - 1];
        const qsizetype waiting = lines.indexOf(0);
        if (waiting < 0 || !hears(state, AutoIncrementKind)) {
            sim_.event(QStringLiteral("service-autoinc %1 %2 none").arg(address).arg(QLatin1String(lineName(kind))));
            return;
        }
        QByteArray data(8, '\0');
        data[0] = char(x);
        if (state.faults.crowd)
            data[7] = 3;
        else if (state.faults.wrong)
            data[0] = char(x ^ 1);
        else
            lines[waiting] = (x & 0x7F) + 1;
        sim_.event(QStringLiteral("service-autoinc %1 %2 %3")
                       .arg(address)
                       .arg(QLatin1String(lineName(kind)))
                       .arg(state.faults.crowd || state.faults.wrong ? 0 : (x & 0x7F) + 1));
        answer(state, AnswerMark, address - 1, AutoIncrementKind, data);
    }

    Simulator &sim_;
    QHash<int, ServiceState> states_;
};

const SimModule serviceAnswers([](Simulator &sim) { new ServicePlayer(sim); });

} // namespace
