// Editing a parameter grid from the keyboard, offscreen and painted after every step: 2,000
// arrow moves (walking the grid row by row, scrolling both ways where it is larger than the
// window; and walking the cells the window shows) and 2,000 Space changes (numeric and list
// cells), on a grid of 100 rows x 64 columns beside one of 10 rows x 8 columns. Prints the time
// per step; a step should take well under 2 ms, whatever the grid's size.

#include "BenchFigures.h"
#include "catalogue/RecordTree.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <cstdio>

namespace {

constexpr int StepCount = 2000;
constexpr int Runs = 5;

using Bench::record;

// A device with one parameter table of `rows` parameters (numeric and list, in turn) and
// `columns` columns.
struct GridDevice {
    TreeNodes catalogue;
    TreeNode *device = nullptr;

    GridDevice(int rows, int columns)
    {
        auto deviceRecord = record<CDevice>(QStringLiteral("Device"));
        deviceRecord->name = QStringLiteral("Торнел-АСПТ");
        device = catalogue.addChild(nullptr, deviceRecord->name, deviceRecord);
        auto table = record<CTable>(QStringLiteral("Table"));
        table->type = QStringLiteral("table");
        table->name = QStringLiteral("Зоны");
        table->columns = columns;
        table->column_width = 50;
        for (int c = 0; c < columns; ++c)
            table->TabAddr << QString::number(c + 1, 16).toUpper().rightJustified(2, u'0');
        TreeNode *tableNode = catalogue.addChild(device, table->name, table);
        for (int r = 0; r < rows; ++r) {
            auto parameter = record<CParameter>(QStringLiteral("Parameter"));
            parameter->name = QStringLiteral("Параметр номер %1").arg(r + 1);
            parameter->type = r % 2 ? QStringLiteral("список") : QStringLiteral("числовой");
            parameter->default_value = QStringLiteral("1");
            parameter->max_value = 200;
            TreeNode *node = catalogue.addChild(tableNode, parameter->name, parameter);
            if (r % 2)
                for (int i = 0; i < 8; ++i) {
                    auto item = record<CItem>(QStringLiteral("Item"));
                    item->name = QStringLiteral("Вариант %1").arg(i);
                    item->value = QString::number(i);
                    catalogue.addChild(node, item->name, item);
                }
        }
    }
};

void press(QWidget *grid, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(grid, &down);
    QApplication::processEvents();
}

enum class Steps { WalkGrid, WalkInView, SpaceChanges };

// Per step, in milliseconds. The walks go along a row to its end, down one and back along the
// next row: over the whole grid (scrolling where the grid is larger than the window) or over
// its first 8 x 8 cells, which the window shows without scrolling.
Bench::Figures measure(TMainForm &form, ParameterGrid *grid, int rows, int columns, Steps steps)
{
    if (steps == Steps::WalkInView) {
        rows = qMin(rows, 8);
        columns = qMin(columns, 8);
    }
    return Bench::collect(
        [&] {
            grid->scrollTo(grid->model()->index(0, 0));
            form.SelRow = 0;
            form.SelColumn = 1;
            QElapsedTimer clock;
            clock.start();
            for (int step = 0; step < StepCount; ++step) {
                if (steps == Steps::SpaceChanges) {
                    // Down the first column, over and over, changing every cell on the way.
                    form.SelRow = step % rows;
                    press(grid, Qt::Key_Space);
                    continue;
                }
                const bool forward = form.SelRow % 2 == 0;
                if ((forward && form.SelColumn == columns) || (!forward && form.SelColumn == 1))
                    press(grid, form.SelRow == rows - 1 ? Qt::Key_Up : Qt::Key_Down);
                else
                    press(grid, forward ? Qt::Key_Right : Qt::Key_Left);
            }
            return Bench::elapsedMs(clock) / StepCount;
        },
        Runs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const ProgramFolder folder;

    TMainForm form;
    form.resize(790, 974);
    form.show();
    std::printf("Grid editing, %d steps, painted after each, %d runs: time per step\n", StepCount, Runs);
    for (const auto &[rows, columns] : {std::pair{10, 8}, std::pair{100, 64}}) {
        GridDevice device(rows, columns);
        form.BuildPages(device.device, nullptr, false);
        QApplication::processEvents();
        auto *grid = qobject_cast<ParameterGrid *>(form.FindControlByName(
            QStringLiteral("lvQ") + QString::number(form.PageNumbers.first()), form.PageControl, 3));
        grid->setFocus();
        const QString size = QStringLiteral("%1 x %2").arg(rows).arg(columns);
        const std::pair<Steps, const char *> kinds[] = {{Steps::WalkGrid, "arrow moves, whole grid"},
                                                        {Steps::WalkInView, "arrow moves, first 8 x 8"},
                                                        {Steps::SpaceChanges, "Space changes"}};
        for (const auto &[steps, what] : kinds) {
            const Bench::Figures figures = measure(form, grid, rows, columns, steps);
            std::printf("  %-8s %-26s median %.3f ms   best %.3f ms\n", qPrintable(size), what, figures.median,
                        figures.best);
        }
    }
    return 0;
}
