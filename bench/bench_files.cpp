// Configuration files and the device write of a large device: 8 parameter tables of 64 columns
// and 100 parameters (51,200 values of every kind), 64 keys and 8 passwords.
//   Save: the .DEV file written from the pages (target < 100 ms).
//   Open: the file loaded into the file tree (target <= 2x a bare libxml2 parse of it, the two
//         timed by turns in alternating order), then the pages built from it (target < 50 ms).
//   Open of files far larger than what the pages take (200,000 passwords; one key with
//         2,000,000 loop flags; one password with 2,000,000): load and pages built (target <= 2x
//         the file read whole and parsed by libxml2's SAX parser building nothing, the two timed
//         by turns), and the peak memory over the start (target <= twice the file, whose bytes
//         the read holds and the parser copies, plus 64 MB).
//   Open of a file of 2.3 MB whose one element carries 200,000 attributes, and of one whose
//         document type declares 200,000: refused with a message (libxml2 alone would compare
//         every attribute with every other for minutes).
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
#include "catalogue/FileEntryLimit.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/XmlDocument.h"
#include "editor/DevFile.h"
#include "editor/MainForm.h"
#include "exchange/FrameList.h"
#include "exchange/WriteFrames.h"
#include "link/FrameText.h"
#include "link/UsbCan.h"
#include "platform/Exceptions.h"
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
constexpr int HostileRuns = 3;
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

// Kilobytes of the process's memory from /proc/self/status: "VmRSS" now, "VmHWM" at its peak.
long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The peak starts again from what the process holds now.
void resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// A .DEV file of the large device holding one table of `entries`, written as Save writes them.
QByteArray tableFile(const char *type, const QString &name, const QByteArray &entries)
{
    return QByteArray("<?xml version=\"1.0\"?>\r\n<Root>\r\n<DeviceList>\r\n") +
           QStringLiteral("<Device name=\"Торнел-АСПТ\" version=\"2.0\" device_id=\"0\" device_addr=\"5\">\r\n"
                          "<Table type = \"%1\" name=\"%2\" columns=\"1\" column_width=\"50\" obj_id=\"1\">\r\n")
               .arg(QLatin1String(type), name)
               .toUtf8() +
           entries + "</Table>\r\n</Device>\r\n</DeviceList>\r\n</Root>\r\n";
}

QByteArray loopFlags(const char *element, int count)
{
    QByteArray flags;
    flags.reserve(qsizetype(count) * 40);
    for (int i = 1; i <= count; ++i)
        flags += QByteArray("<") + element + " id=\"" + QByteArray::number(i) + "\" chk=\"" + (i % 3 ? "1" : "0") +
                 "\">\r\n</" + element + ">\r\n";
    return flags;
}

QByteArray passwordLine(int id, int loops)
{
    return "<Pass id=\"" + QByteArray::number(id) + "\" name=\"" + QStringLiteral("Оператор").toUtf8() + ' ' +
           QByteArray::number(id) +
           "\" password = \"1234\" administrator=\"0\" disabled=\"0\" access=\"1\" hos_key=\"1\" hos_count=\"" +
           QByteArray::number(loops) + "\">\r\n";
}

// The file read whole and parsed from memory, as Open reads it, but building nothing: what
// reading it through costs at the least.
double bareRead(const QString &path)
{
    xmlSAXHandler nothing{};
    nothing.initialized = XML_SAX2_MAGIC;
    return Bench::timed([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        xmlSAXUserParseMemory(&nothing, nullptr, bytes.constData(), int(bytes.size()));
    });
}

// Files far larger than what the pages take, as Save would write them.
constexpr const char *HostileFiles[] = {"200,000 passwords", "a key of 2,000,000 loop flags",
                                        "a password of 2,000,000 loop flags"};

QByteArray hostileFile(int which, int loops)
{
    if (which == 0) {
        QByteArray passwords;
        const QByteArray flags = loopFlags("Pass_hos", loops);
        for (int id = 1; id <= 200000; ++id)
            passwords += passwordLine(id, loops) + flags + "</Pass>\r\n";
        return tableFile("pass", QStringLiteral("Таблица паролей"), passwords);
    }
    if (which == 1)
        return tableFile("key", QStringLiteral("Таблица ключей"),
                         "<Key id=\"1\" name=\"" + QStringLiteral("Мастер-ключ").toUtf8() +
                             "\" key_type = \"1\" key_code = \"000000000000\" master=\"1\" hos_count=\"1000000\" "
                             "KeyVz_Sn=\"0\" KeyLocLevel=\"0\">\r\n" +
                             loopFlags("Key_hos", 2000000) + "</Key>\r\n");
    return tableFile("pass", QStringLiteral("Таблица паролей"),
                     passwordLine(1, 2000000) + loopFlags("Pass_hos", 2000000) + "</Pass>\r\n");
}

// Files whose attributes would keep the parser comparing them for minutes.
constexpr const char *CrowdedFiles[] = {"one element of 200,000 attributes", "200,000 attributes declared"};

QByteArray crowdedFile(int which)
{
    constexpr int Attributes = 200000;
    QByteArray attributes;
    for (int i = 1; i <= Attributes; ++i)
        attributes += which == 0 ? " a" + QByteArray::number(i) + "=\"0\""
                                 : "<!ATTLIST Device a" + QByteArray::number(i) + " CDATA \"0\">\r\n";
    if (which == 0)
        return "<?xml version=\"1.0\"?>\r\n<Root>\r\n<DeviceList>\r\n<Device name=\"A\"" + attributes +
               ">\r\n</Device>\r\n</DeviceList>\r\n</Root>\r\n";
    return "<?xml version=\"1.0\"?>\r\n<!DOCTYPE Root [\r\n" + attributes +
           "]>\r\n<Root>\r\n<DeviceList>\r\n<Device name=\"A\">\r\n</Device>\r\n</DeviceList>\r\n</Root>\r\n";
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
                xmlFreeDoc(
                    xmlReadFile(path.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
            });
        },
        [&] {
            // As Open reads it: no more keys and passwords than the catalogue's tables take.
            return Bench::timed([&] {
                FileEntryLimit entryLimit(large.catalogue);
                catalogueWindow.LoadXmlToTree(file, catalogueWindow.tvConfigFile, entryLimit.filter());
            });
        },
        OpenRuns);
    Bench::print("Open: file loaded into the file tree", open.b);
    Bench::print("Open: bare libxml2 parse of the file", open.a);
    std::printf("  load / bare parse: %.2f (median of the pairs, target <= 2)\n", open.ratio);
    TreeNode *fileDevice = catalogueWindow.tvConfigFile->Items()->firstTop();
    Bench::print("Open: pages built from the file (target < 50 ms)",
                 Bench::time([&] { form.BuildPages(large.device, fileDevice, true); }, Runs));

    // Files far larger than what the pages take, opened as Open opens them, for a device of 8
    // loops.
    const Bench::LargeConfiguration looped({1, 8, 10, 8, 64, 8, false});
    std::printf("Open of files beyond the pages (a device of %d loops, %d keys, %d passwords):\n", looped.shape.loops,
                looped.shape.keys, looped.shape.passwords);
    for (int which = 0; which < int(std::size(HostileFiles)); ++which) {
        const QString hostilePath = files.filePath(QStringLiteral("hostile.DEV"));
        QByteArray content = hostileFile(which, looped.shape.loops);
        if (!writeWholeFile(hostilePath, content).isEmpty())
            return 1;
        const long fileKb = long(content.size() / 1024);
        content = QByteArray();
        long peakKb = 0;
        qsizetype leftOut = 0;
        const Bench::PairedFigures hostileOpen = Bench::interleaved(
            [&] { return bareRead(hostilePath); },
            [&] {
                resetPeakMemory();
                const long before = statusKilobytes("VmRSS:");
                const double ms = Bench::timed([&] {
                    FileEntryLimit entryLimit(looped.catalogue);
                    catalogueWindow.LoadXmlToTree(hostilePath, catalogueWindow.tvConfigFile, entryLimit.filter());
                    form.BuildPages(looped.device, catalogueWindow.tvConfigFile->Items()->firstTop(), true);
                    leftOut = 0;
                    for (const FileEntryLimit::LeftOut &lost : entryLimit.leftOut())
                        leftOut += lost.entries + lost.flags;
                });
                peakKb = qMax(peakKb, statusKilobytes("VmHWM:") - before);
                return ms;
            },
            HostileRuns);
        const double memoryTargetKb = 2.0 * fileKb + 64 * 1024;
        std::printf("  %s, file of %.1f MB (%lld entries and flags left out):\n", HostileFiles[which], fileKb / 1024.0,
                    qlonglong(leftOut));
        Bench::print("loaded and pages built", hostileOpen.b);
        Bench::print("file read and parsed, nothing built", hostileOpen.a);
        std::printf("    load and pages / bare read: %.2f (median of the pairs, target <= 2: %s)\n", hostileOpen.ratio,
                    hostileOpen.ratio <= 2 ? "met" : "NOT MET");
        std::printf("    peak memory over the start: %.1f MB (target <= twice the file + 64 MB = %.1f MB: %s)\n",
                    peakKb / 1024.0, memoryTargetKb / 1024, peakKb <= memoryTargetKb ? "met" : "NOT MET");
    }
    for (int which = 0; which < int(std::size(CrowdedFiles)); ++which) {
        const QString crowdedPath = files.filePath(QStringLiteral("crowded.DEV"));
        const QByteArray content = crowdedFile(which);
        if (!writeWholeFile(crowdedPath, content).isEmpty())
            return 1;
        QString refusal;
        const Bench::Figures refused = Bench::time(
            [&] {
                XmlDocument document;
                try {
                    document.load(crowdedPath);
                } catch (const PlatformError &error) {
                    refusal = error.message();
                }
            },
            Runs);
        std::printf("Open of a file of %s (%.1f MB):\n", CrowdedFiles[which], double(content.size()) / (1 << 20));
        Bench::print("refused", refused);
        std::printf("    %s\n", refusal.isEmpty() ? "NOT refused" : qPrintable(refusal));
    }

    // The write goes from the large device's pages again.
    form.BuildPages(large.device, large.dataDevice, true);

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
