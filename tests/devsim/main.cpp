// tornel-devsim: plays the devices of the CAN line on a (virtual) bus for tests and trials.
//
//   tornel-devsim --port N [--device TYPE:ADDR]... [--catalogue FILE]
//   tornel-devsim --bus plugin:interface ...
//
// --port N is the virtual bus on 127.0.0.1:N, which the simulator carries: start it before the
// program. Control line: one command per line on standard input, one event or answer per line
// on standard output.
//   events   ready                 on the bus
//            failed <reason>       could not get on the bus, or lost it; the simulator ends
//            rx <ID> <DATA>        a frame seen on the bus (ID 8 hexadecimal digits, 3 for a
//                                  standard frame; DATA the bytes, absent when none)
//   answers  ok [<text>] | error <text>, one per command
//   commands quit, count (frames seen), clear (forget them), dropped (lines the virtual bus
//            refused), and those of the answer modules
//            (ScriptedFrames.cpp: send, sendraw, sendstd, flood, flood-stop)

#include "CatalogueDevices.h"
#include "Simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

bool readOptions(const QCoreApplication &app, Simulator::Options &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays CAN devices on a virtual bus."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Virtual bus on 127.0.0.1:N."),
                                  QStringLiteral("N"));
    const QCommandLineOption bus(QStringLiteral("bus"), QStringLiteral("Bus as plugin:interface."),
                                 QStringLiteral("plugin:interface"));
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("A device to play: type code and address."),
                                    QStringLiteral("TYPE:ADDR"));
    const QCommandLineOption catalogue(QStringLiteral("catalogue"), QStringLiteral("The device catalogue."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption play(QStringLiteral("play"),
                                  QStringLiteral("A catalogue device to play, by name, at an address."),
                                  QStringLiteral("NAME:ADDR"));
    const QCommandLineOption playAll(QStringLiteral("play-all"),
                                     QStringLiteral("Play every catalogue device at its catalogue address."));
    parser.addOptions({port, bus, device, catalogue, play, playAll});
    parser.process(app);

    if (parser.isSet(bus))
        options.bus = parser.value(bus);
    else if (parser.isSet(port))
        options.bus = QStringLiteral("virtualcan:tcp://127.0.0.1:%1/can0").arg(parser.value(port));
    else {
        std::fputs("tornel-devsim: give --port or --bus\n", stderr);
        return false;
    }
    for (const QString &text : parser.values(device)) {
        SimDevice simDevice;
        if (!SimDevice::parse(text, simDevice)) {
            std::fprintf(stderr, "tornel-devsim: bad device '%s'\n", qPrintable(text));
            return false;
        }
        options.devices.append(simDevice);
    }
    options.catalogueFile = parser.value(catalogue);
    QString error;
    if (!CatalogueDevices::addPlayed(options.catalogueFile, parser.values(play), parser.isSet(playAll), options.devices,
                                     error)) {
        std::fprintf(stderr, "tornel-devsim: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Simulator::Options options;
    if (!readOptions(app, options))
        return 2;
    Simulator simulator(options);
    QObject::connect(&simulator, &Simulator::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    simulator.start();
    return app.exec();
}
