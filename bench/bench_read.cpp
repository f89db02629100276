// Configuration read of a large device: 8 parameter tables of 64 columns and 100 parameters
// (51,200 values in 4 sections, 2,048 replies) with 50,000 foreign frames mixed into the
// exchange log. Prints the time of the decoding (TConfigForm::BuildReadTree, the tree freed too)
// and of the page build from its tree (TMainForm::BuildPages), then of both as the read's last
// timer tick runs them, hidden and shown up to the first paint; the target for the last two is
// 25 ms. Then the reply matcher over logs of growing length: the CPU time of a wait that finds
// nothing, and the time to find a reply that stands last in the log; the cost of a pass must not
// grow with the log.

#include "BenchFigures.h"
#include "catalogue/Action.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTree.h"
#include "editor/MainForm.h"
#include "link/UsbCan.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int Tables = 8;
constexpr int Columns = 64;
constexpr int Parameters = 100;
constexpr int Sections = 4;
constexpr int ForeignFrames = 50000;
constexpr uint8_t BusAddress = 4;
constexpr int Runs = 11;
// What the user waits for at the end of a read, from the last reply to the page they see.
constexpr double TargetMs = 25;

const QString Kinds[] = {QStringLiteral("числовой"), QStringLiteral("список"), QStringLiteral("логический"),
                         QStringLiteral("sys"), QStringLiteral("текстовый")};

using Bench::elapsedMs;
using Bench::record;

int tableKind(int table)
{
    return table < 2 ? table + 1 : table + 2; // 1, 2, 4, 5, ... : 3 is the key table's
}

// The catalogue device: every parameter in one of four sections, one data byte each (d1..d7;
// d0 names the column), flags on their own bit.
TreeNode *largeDevice(TreeNodes &catalogue)
{
    auto device = record<CDevice>(QStringLiteral("Device"));
    device->name = QStringLiteral("Торнел-АСПТ");
    device->version = QStringLiteral("2.0");
    device->device_addr = BusAddress + 1;
    TreeNode *deviceNode = catalogue.addChild(nullptr, device->name, device);
    for (int t = 0; t < Tables; ++t) {
        auto table = record<CTable>(QStringLiteral("Table"));
        table->type = QStringLiteral("table");
        table->can_type = tableKind(t);
        table->name = QStringLiteral("Таблица %1").arg(t + 1);
        table->columns = Columns;
        table->column_width = 50;
        for (int c = 0; c < Columns; ++c)
            table->TabAddr << QString::number(c + 1, 16).toUpper().rightJustified(2, u'0');
        TreeNode *tableNode = catalogue.addChild(deviceNode, table->name, table);
        for (int p = 0; p < Parameters; ++p) {
            auto parameter = record<CParameter>(QStringLiteral("Parameter"));
            parameter->name = QStringLiteral("Параметр номер %1").arg(p + 1);
            parameter->type = Kinds[p % 5];
            parameter->can_id_razdel = p % Sections;
            parameter->address = QString::number(1 << (1 + p % 7));
            parameter->address_bit = parameter->type == Kinds[2] ? 1 << (p % 8) : 0;
            parameter->default_value = QStringLiteral("1");
            parameter->max_value = 255;
            parameter->formula = 1;
            TreeNode *node = catalogue.addChild(tableNode, parameter->name, parameter);
            if (parameter->type == Kinds[1])
                for (int i = 0; i < 8; ++i) {
                    auto item = record<CItem>(QStringLiteral("Item"));
                    item->name = QStringLiteral("Вариант %1").arg(i);
                    item->value = QString::number(i);
                    catalogue.addChild(node, item->name, item);
                }
        }
    }
    return deviceNode;
}

TPaket frame(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, QRandomGenerator &random)
{
    TPaket paket;
    paket.Id = {b0, b1, b2, b3};
    for (uint8_t &byte : paket.Data)
        byte = uint8_t(random.bounded(8));
    paket.Len = 8;
    return paket;
}

// Every reply of the device, and foreign frames: other devices' replies and other traffic.
PaketLog largeLog()
{
    QRandomGenerator random(4);
    std::vector<TPaket> log;
    for (int t = 0; t < Tables; ++t)
        for (int c = 0; c < Columns; ++c)
            for (int s = 0; s < Sections; ++s) {
                TPaket reply = frame(0x10, uint8_t(s), BusAddress, uint8_t(tableKind(t)), random);
                reply.Data[0] = uint8_t(c + 1);
                log.push_back(reply);
            }
    for (int i = 0; i < ForeignFrames; ++i)
        log.push_back(i % 2 ? frame(0x10, uint8_t(i % Sections), uint8_t(BusAddress + 1 + i % 50),
                                    uint8_t(tableKind(i % Tables)), random)
                            : frame(uint8_t(0x20 + i % 16), 0xFF, uint8_t(i % 64), 0, random));
    std::shuffle(log.begin(), log.end(), std::mt19937(7));
    return PaketLog(log.begin(), log.end());
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The read timer's last tick: the read tree is built from the log, the pages from the tree, and
// the tree freed; with `paint`, until the window has painted them. The pages shown before were
// freed when the read sent its requests.
double lastTick(TMainForm &form, TreeNode *device, bool paint)
{
    form.FreePages();
    if (paint)
        QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    {
        TreeNodes readTree;
        TConfigForm::BuildReadTree(&readTree, device, nullptr);
        form.BuildPages(device, readTree.firstTop(), true);
    }
    if (paint)
        QApplication::processEvents();
    return elapsedMs(clock);
}

void benchDecodeAndBuild()
{
    TreeNodes catalogue;
    TreeNode *device = largeDevice(catalogue);
    UsbCan.Log = largeLog();
    TMainForm form;
    std::printf("Read of %d tables x %d columns x %d parameters (%d values), log of %lld frames, %d runs\n", Tables,
                Columns, Parameters, Tables * Columns * Parameters, qlonglong(UsbCan.Log.size()), Runs);

    const Bench::Figures decode = Bench::collect(
        [&] {
            QElapsedTimer clock;
            clock.start();
            {
                TreeNodes readTree;
                TConfigForm::BuildReadTree(&readTree, device, nullptr);
            }
            return elapsedMs(clock);
        },
        Runs);
    TreeNodes readTree;
    TConfigForm::BuildReadTree(&readTree, device, nullptr);
    const Bench::Figures build = Bench::collect(
        [&] {
            form.FreePages();
            QElapsedTimer clock;
            clock.start();
            form.BuildPages(device, readTree.firstTop(), true);
            return elapsedMs(clock);
        },
        Runs);
    const Bench::Figures freePages = Bench::collect(
        [&] {
            form.BuildPages(device, readTree.firstTop(), true);
            QElapsedTimer clock;
            clock.start();
            form.FreePages();
            return elapsedMs(clock);
        },
        Runs);
    const Bench::Figures both = Bench::collect([&] { return lastTick(form, device, false); }, Runs);
    form.show();
    QApplication::processEvents();
    const Bench::Figures shown = Bench::collect([&] { return lastTick(form, device, true); }, Runs);
    form.hide();

    Bench::printSpread("decode (read tree built and freed)", decode);
    Bench::printSpread("page build from the read tree", build);
    Bench::printSpread("(pages freed, when the read sends its requests)", freePages);
    Bench::printAgainst("decode + build", both, TargetMs);
    Bench::printAgainst("decode + build, shown and painted", shown, TargetMs);
    UsbCan.Log.clear();
}

void benchWaitAnswer()
{
    constexpr uint32_t Timeout = 300;
    std::printf("WaitAnswer over logs of foreign frames (no adapter frames arrive meanwhile)\n");
    QRandomGenerator random(9);
    for (int length : {1000, 10000, 100000}) {
        UsbCan.Log.clear();
        for (int i = 0; i < length; ++i)
            UsbCan.Log.append(frame(0x20, 0xFF, uint8_t(i % 64), 0, random));
        CAction action;
        const Bench::Figures idle = Bench::collect(
            [&] {
                const double before = threadCpuMs();
                action.WaitAnswer(0x10, -1, BusAddress, -1, -1, -1, -1, -1, -1, -1, -1, -1, Timeout);
                return threadCpuMs() - before;
            },
            5);
        UsbCan.Log.append(frame(0x10, 0x00, BusAddress, 1, random));
        const Bench::Figures found = Bench::collect(
            [&] {
                QElapsedTimer clock;
                clock.start();
                action.WaitAnswer(0x10, -1, BusAddress, -1, -1, -1, -1, -1, -1, -1, -1, -1, 20000);
                return elapsedMs(clock);
            },
            Runs);
        char what[96];
        std::snprintf(what, sizeof what, "%6d frames: CPU of a %u ms wait, no match", length, Timeout);
        Bench::print(what, idle);
        std::snprintf(what, sizeof what, "%6d frames: reply found last in the log", length);
        Bench::print(what, found);
    }
    UsbCan.Log.clear();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    // The program's folder, with the adapter library it loads at start; the program runs in it,
    // and its file dialogs watch it, not a busy folder.
    const ProgramFolder folder;
    QDir::setCurrent(folder.path());
    benchDecodeAndBuild();
    benchWaitAnswer();
    return 0;
}
