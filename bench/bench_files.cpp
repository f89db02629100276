// Configuration files and the device write of a large device: 8 parameter tables of 64 columns
// and 100 parameters (51,200 values of every kind), 64 keys and 8 passwords.
//   Save: the .DEV file written from the pages (target < 100 ms).
//   Open: the file loaded into the file tree (target <= 2x a bare libxml2 parse of it, the two
//         timed by turns in alternating order), then the pages built from it (target < 50 ms).
//   Write: the frame list encoded from the pages (target < 20 ms); its frames sent on the
//         virtual bus with no pause until the simulator has counted them all, beside a bare
//         Qt SerialBus writer sending the same frames (target: the program's rate at least half
//         the bare writer's); the whole write at the default pause of 1 ms.

#include "BenchFigures.h"
#include "LargeConfiguration.h"
#include "app/LoadingForm.h"
#include "app/Settings.h"
#include "catalogue/Action.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/FileKeyLimit.h"
#include "catalogue/RecordTreeView.h"
#include "editor/DevFile.h"
#include "editor/MainForm.h"
#include "exchange/FrameList.h"
#include "exchange/WriteFrames.h"
#include "link/FrameText.h"
#include "link/UsbCan.h"
#include "platform/ProgramDir.h"
#include "platform/WholeFile.h"
#include "support/DevSim.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QCanBus>
#include <QCanBusDevice>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <libxml/parser.h>

namespace {

constexpr int Runs = 9;
constexpr int OpenRuns = 10;
constexpr int BusRuns = 5;
constexpr uint8_t BusAddress = 4;

// Waits until the simulator has seen `frames` frames since its last "clear"; false on a timeout.
bool simulatorCounted(DevSim &sim, int frames)
{
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired())
        if (sim.command(QStringLiteral("count")).mid(3).toInt() >= frames)
            return true;
    return false;
}

// The wall time from the start of `send` until the simulator has counted every frame.
template <class Send> double timeToSimulator(DevSim &sim, int frames, Send send)
{
    sim.command(QStringLiteral("clear"));
    QElapsedTimer clock;
    clock.start();
    send();
    if (!simulatorCounted(sim, frames))
        return -1;
    return Bench::elapsedMs(clock);
}

QCanBusFrame canFrame(const QString &text)
{
    const FrameText parsed = FrameText::parse(QString(text).remove(u' '));
    QCanBusFrame frame(RawId::pack(parsed.id),
                       QByteArray(reinterpret_cast<const char *>(parsed.data.data()), parsed.dataCount));
    frame.setExtendedFrameFormat(true);
    return frame;
}

// A plain QCanBusDevice on the same bus, writing the same frames as fast as it can.
double bareWriter(DevSim &sim, const QStringList &frames)
{
    QList<QCanBusFrame> canFrames;
    for (const QString &text : frames)
        canFrames << canFrame(text);
    std::unique_ptr<QCanBusDevice> device(
        QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), sim.interfaceName()));
    if (!device || !device->connectDevice())
        return -1;
    const QDeadlineTimer connected(5000);
    while (device->state() != QCanBusDevice::ConnectedState && !connected.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double ms = timeToSimulator(sim, int(frames.size()), [&] {
        for (const QCanBusFrame &frame : std::as_const(canFrames))
            device->writeFrame(frame);
        // The plugin's socket is flushed by the event loop.
        while (device->framesToWrite() > 0)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    });
    device->disconnectDevice();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const ProgramFolder folder;
    ProgramDir::setPath(QStringLiteral(TORNEL_BIN_DIR));
    QTemporaryDir files;

    const Bench::LargeConfiguration large({8, 64, 100, 0, 64, 8, true});
    TMainForm form;
    TConfigForm catalogueWindow(&form);
    TLoadingForm progress(&form);
    LoadingForm = &progress;
    form.BuildPages(large.device, large.dataDevice, true);
    form.CurrentDevice = large.device;
    std::printf("Configuration of %d tables x %d columns x %d parameters, %d keys, %d passwords\n", large.shape.tables,
                large.shape.columns, large.shape.parameters, large.shape.keys, large.shape.passwords);

    const QString file = files.filePath(QStringLiteral("large.DEV"));
    const QByteArray content = DevFile::Content(form, large.device);
    Bench::print("Save: file text from the pages", Bench::time([&] { DevFile::Content(form, large.device); }, Runs));
    Bench::print("Save: text and file written (target < 100 ms)",
                 Bench::time([&] { writeWholeFile(file, DevFile::Content(form, large.device)); }, Runs));
    std::printf("  file of %lld bytes\n", qlonglong(content.size()));

    // The load and its bare parse by turns, in alternating order: neither always runs first.
    const QByteArray path = QFile::encodeName(file);
    const Bench::PairedFigures open = Bench::interleaved(
        [&] {
            return Bench::timed([&] {
                xmlFreeDoc(xmlReadFile(path.constData(), nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
            });
        },
        [&] {
            // As Open reads it: no more keys than the catalogue's key table takes.
            return Bench::timed([&] {
                FileKeyLimit keyLimit(large.catalogue);
                catalogueWindow.LoadXmlToTree(file, catalogueWindow.tvConfigFile, keyLimit.filter());
            });
        },
        OpenRuns);
    Bench::print("Open: file loaded into the file tree", open.b);
    Bench::print("Open: bare libxml2 parse of the file", open.a);
    std::printf("  load / bare parse: %.2f (median of the pairs, target <= 2)\n", open.ratio);
    TreeNode *fileDevice = catalogueWindow.tvConfigFile->Items()->firstTop();
    Bench::print("Open: pages built from the file (target < 50 ms)",
                 Bench::time([&] { form.BuildPages(large.device, fileDevice, true); }, Runs));

    const WriteFrames::List list = WriteFrames::build(form, large.device, BusAddress);
    if (!list.problem.isEmpty()) {
        std::printf("the write cannot be encoded: %s\n", qPrintable(list.problem));
        return 1;
    }
    Bench::print("Write: frame list encoded (target < 20 ms)",
                 Bench::time([&] { WriteFrames::build(form, large.device, BusAddress); }, Runs));
    const int frames = int(list.frames.size());
    std::printf("  %d frames\n", frames);

    DevSim sim;
    if (!sim.isReady() || UsbCan.Connect() != 0) {
        std::printf("no simulated line: the simulator or the adapter library did not start\n");
        return 1;
    }
    Usb_TimerSleep = 0;
    const Bench::Figures program = Bench::collect(
        [&] {
            return timeToSimulator(sim, frames, [&] {
                FrameList::send(list.frames, [](const QString &frame) { return UsbCan.Send(frame); });
            });
        },
        BusRuns);
    QStringList texts;
    for (const QString &frame : list.frames)
        texts << QString(frame).remove(u' ');
    const Bench::Figures sendsAlone = Bench::collect(
        [&] {
            return timeToSimulator(sim, frames, [&] {
                for (const QString &text : std::as_const(texts))
                    UsbCan.Send(text);
            });
        },
        BusRuns);
    const Bench::Figures bare = Bench::collect([&] { return bareWriter(sim, list.frames); }, BusRuns);
    Bench::print("Write: frames to the simulator, no pause", program);
    Bench::print("  of which the link's sends alone", sendsAlone);
    Bench::print("bare Qt SerialBus writer, the same frames", bare);
    const double programRate = frames / program.median * 1000;
    const double bareRate = frames / bare.median * 1000;
    std::printf("  %.0f frames/s beside %.0f frames/s bare: ratio %.2f (target >= 0.5)\n", programRate, bareRate,
                programRate / bareRate);

    Usb_TimerSleep = 1;
    const double whole = timeToSimulator(sim, frames, [&] { CAction().SendPakets(list.frames); });
    std::printf("  the whole write at the default pause of 1 ms (connect included): %.0f ms\n", whole);
    LoadingForm = nullptr;
    return 0;
}
