// Page build for a large device: 8 parameter tables of 64 columns and 100 parameters each
// (51,200 cells), from a read tree of the same shape, and from the catalogue defaults alone.
// Prints the time of TMainForm::BuildPages, and of a build followed by the first paint of the
// shown window.

#include "BenchFigures.h"
#include "catalogue/RecordTree.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Eight tables of 64 columns and 100 parameters give the 51,200 cells that the first printf
// reports.
constexpr int Tables = 8;
constexpr int Columns = 64;
constexpr int Parameters = 100;
// The run count handed to each Bench::time call below.
constexpr int Runs = 15;

// Parameter types cycle through these five by index modulo 5. Index 1 gets eight list items, and
// index 2 gets "+" as its default and read value instead of a number.
const QString Kinds[] = {QStringLiteral("числовой"), QStringLiteral("список"), QStringLiteral("логический"),
                         QStringLiteral("sys"), QStringLiteral("текстовый")};

using Bench::record;

// The catalogue device and a read tree with one value node per parameter and column, every
// fifth of them not received.
struct LargeDevice {
    // Holds the device definition. The read tree beside it mirrors that shape, with one value node
    // per parameter and column.
    TreeNodes catalogue;
    TreeNodes read;
    TreeNode *device = nullptr;
    TreeNode *readDevice = nullptr;

    LargeDevice()
    {
        auto deviceRecord = record<CDevice>(QStringLiteral("Device"));
        deviceRecord->name = QStringLiteral("Торнел-АСПТ");
        deviceRecord->device_addr = 5;
        device = catalogue.addChild(nullptr, deviceRecord->name, deviceRecord);
        // The read tree's device node shares deviceRecord with the catalogue node, and its name
        // has " ()" appended.
        readDevice = read.addChild(nullptr, deviceRecord->name + QStringLiteral(" ()"), deviceRecord);
        for (int t = 0; t < Tables; ++t) {
            auto table = record<CTable>(QStringLiteral("Table"));
            table->type = QStringLiteral("table");
            table->name = QStringLiteral("Таблица %1").arg(t + 1);
            table->columns = Columns;
            table->column_width = 50;
            // Column addresses are the column number in upper-case hex, padded to two digits:
            // column index 10 gives 11, which is "0B".
            for (int c = 0; c < Columns; ++c)
                table->TabAddr << QString::number(c + 1, 16).toUpper().rightJustified(2, u'0');
            TreeNode *tableNode = catalogue.addChild(device, table->name, table);
            // The read table node shares its record with the catalogue table, so both trees
            // describe one table.
            TreeNode *readTable = read.addChild(readDevice, table->name, table);
            for (int p = 0; p < Parameters; ++p)
                addParameter(tableNode, readTable, p);
        }
    }

    // Adds one parameter under the catalogue table and under the read table, with one value node
    // per column in the read tree.
    void addParameter(TreeNode *table, TreeNode *readTable, int index)
    {
        auto parameter = record<CParameter>(QStringLiteral("Parameter"));
        parameter->name = QStringLiteral("Параметр номер %1").arg(index + 1);
        parameter->type = Kinds[index % 5];
        parameter->default_value = parameter->type == Kinds[2] ? QStringLiteral("+") : QStringLiteral("1");
        parameter->min_value = 0;
        parameter->max_value = 200;
        parameter->formula = 1;
        TreeNode *node = catalogue.addChild(table, parameter->name, parameter);
        // List parameters get items valued 0 to 7, covering every value the read tree gives them,
        // since those come from (index + c) % 8.
        if (parameter->type == Kinds[1])
            for (int i = 0; i < 8; ++i) {
                auto item = record<CItem>(QStringLiteral("Item"));
                item->name = QStringLiteral("Вариант %1").arg(i);
                item->value = QString::number(i);
                catalogue.addChild(node, item->name, item);
            }
        TreeNode *readNode = read.addChild(readTable, parameter->name, parameter);
        for (int c = 0; c < Columns; ++c) {
            auto value = record<CItem>(QStringLiteral("Item"));
            value->name = parameter->name;
            // Each read value is (index + c) % 8: parameter 3 in column 4 reads "7", and parameter
            // 4 in column 5 reads "1".
            value->value = parameter->type == Kinds[2] ? QStringLiteral("+") : QString::number((index + c) % 8);
            TreeNode *valueNode = read.addChild(readNode, value->name, value);
            // A cell is marked NotRead where (index + c) % 5 is 0, so about one in five across the
            // grid. For example, parameter 3 in column 2 gives 5 % 5 = 0.
            valueNode->imageIndex = (index + c) % 5 == 0 ? GridCell::NotRead : 3;
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    // The program's folder, with the adapter library it loads at start.
    const ProgramFolder folder;

    LargeDevice large;
    // The same form builds every run of all three measurements.
    TMainForm form;
    std::printf("BuildPages: %d tables x %d columns x %d parameters (%d cells), %d runs\n", Tables, Columns, Parameters,
                Tables * Columns * Parameters, Runs);
    // The first build takes its values from the read tree with the flag true. The second passes no
    // read tree and false, so only the catalogue defaults apply.
    Bench::print("from the read tree",
                 Bench::time([&] { form.BuildPages(large.device, large.readDevice, true); }, Runs));
    Bench::print("from the catalogue defaults",
                 Bench::time([&] { form.BuildPages(large.device, nullptr, false); }, Runs));
    // The window is shown and its pending events drained before timing, so the third figure holds
    // each rebuild and the paint that follows it.
    form.show();
    QApplication::processEvents();
    Bench::print("from the read tree, shown and painted", Bench::time(
                                                              [&] {
                                                                  form.BuildPages(large.device, large.readDevice, true);
                                                                  QApplication::processEvents();
                                                              },
                                                              Runs));
    return 0;
}
