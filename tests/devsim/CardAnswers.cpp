// A card or fob held to a device's reader: the device sends its code on the line.
//   card ADDR CODE    the frame 46 FF aa 00 | 00 C6 C5 C4 C3 C2 C1 00 from the device at ADDR
//                     (aa = ADDR - 1), CODE being 12 hexadecimal digits C1 .. C6, C1 first

#include "SimModule.h"
#include "Simulator.h"

#include <QRegularExpression>

namespace {

using Answer = Simulator::Answer;

const SimModule cardAnswers([](Simulator &sim) {
    sim.addCommand(QStringLiteral("card"), [&sim](const QStringList &arguments) {
        bool ok = false;
        const int address = arguments.value(0).toInt(&ok);
        const QString code = arguments.value(1);
        static const QRegularExpression Code(QStringLiteral("^[0-9A-Fa-f]{12}$"));
        if (arguments.size() != 2 || !ok || address < 1 || address > 256 || !Code.match(code).hasMatch())
            return Answer::error(QStringLiteral("usage: card ADDR CODE (ADDR 1..256, CODE 12 hex digits)"));
        QString data = QStringLiteral("00");
        for (int pair = 5; pair >= 0; --pair)
            data += code.mid(2 * pair, 2);
        data += QStringLiteral("00");
        const QString text =
            QStringLiteral("46FF%1%2").arg(address - 1, 2, 16, QLatin1Char('0')).arg(QStringLiteral("00")) + data;
        const std::optional<SimFrame> frame = SimFrame::fromFrameText(text);
        if (!frame || !sim.send(*frame))
            return Answer::error(QStringLiteral("bus refused ") + text);
        return Answer{frame->toText()};
    });
});

} // namespace
