/*
 * Builds the whole frame list that writes a device's configuration: each table page's grid adds
 * one frame per encodable column, the key page adds its keys' frames, and an end-of-write frame
 * closes the list. Pages are visited in page order. The first problem any page reports discards
 * every frame built so far and is returned in place of the list.
 */
#include "exchange/WriteFrames.h"

#include "catalogue/Action.h"
#include "catalogue/RecordTreeView.h"
#include "editor/KeyClashes.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "editor/TablePages.h"
#include "exchange/ColumnFrame.h"
#include "exchange/ConfigFrames.h"

namespace WriteFrames {

namespace {

QString addColumns(QStringList &frames, const TablePage &page, const ParameterGrid &grid, uint8_t busAddress)
{
    const ColumnFrame::Encoder encoder(page.table);
    QList<ColumnFrame::Cell> cells(grid.RowCount());
    for (int column = 0; column < page.record->columns; ++column) {
        for (int row = 0; row < grid.RowCount(); ++row) {
            const std::optional<QString> held = grid.HeldValue(row, column + 1);
            // A held value goes to the encoder in place of the cell's text, and the flag tells it
            // which of the two it got.
            cells[row] = {grid.RowParam(row), held ? *held : grid.CellText(row, column + 1), held.has_value()};
        }
        const ColumnFrame::Built built = encoder.frame(column, busAddress, cells);
        if (!built.problem.isEmpty())
            return built.problem;
        // A column may encode to no frame with no problem; it is then simply left out.
        if (!built.frame.isEmpty())
            frames << built.frame;
    }
    return {};
}

QString addKeys(QStringList &frames, const RecordTreeView &keys, uint8_t busAddress)
{
    // Keys of one number would go into one place of the device, which keeps the last of them.
    if (const QString clash = KeyClashes::Problem(KeyClashes::Of(&keys)); !clash.isEmpty())
        return clash;
    const CAction action;
    const TreeNodes &nodes = *keys.Items();
    for (int i = 0; i < nodes.topCount(); ++i)
        if (const QString problem = action.KeyToPakets(nodes.top(i), busAddress, frames); !problem.isEmpty())
            return problem;
    return {};
}

} // namespace

List build(const TMainForm &form, const TreeNode *device, uint8_t busAddress)
{
    List list;
    for (const TablePage &page : TablePages(device, form.PageNumbers)) {
        QString problem;
        if (page.record->type == QLatin1String("table")) {
            // A page whose grid is not found adds nothing and is not a problem.
            if (const auto *grid = pageControl<ParameterGrid>(form, QStringLiteral("lvQ"), page.number))
                problem = addColumns(list.frames, page, *grid, busAddress);
        } else if (page.record->type == QLatin1String("key")) {
            if (const auto *keys = pageControl<RecordTreeView>(form, QStringLiteral("tvKey"), page.number))
                problem = addKeys(list.frames, *keys, busAddress);
        }
        if (!problem.isEmpty())
            return {{}, problem};
    }
    list.frames << ConfigFrames::endOfWrite(busAddress);
    return list;
}

} // namespace WriteFrames
