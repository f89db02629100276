/*
 * Counts, for each table page of the device, the grid cells marked not read in rows the
 * configuration frames carry, and lists only the pages with at least one, with their names as
 * messages quote them.
 */
#include "exchange/ValuesNotRead.h"

#include "catalogue/NamePlaces.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "editor/TablePages.h"
#include "exchange/ColumnFrame.h"

QList<TableNotRead> ValuesNotRead(const TMainForm &form, const TreeNode *device)
{
    QList<TableNotRead> tables;
    for (const TablePage &page : TablePages(device, form.PageNumbers)) {
        // Key pages and table pages whose grid is not found add nothing to the list.
        const auto *grid = page.record->type == QLatin1String("table")
                               ? pageControl<ParameterGrid>(form, QStringLiteral("lvQ"), page.number)
                               : nullptr;
        if (!grid)
            continue;
        const ColumnFrame::Encoder encoder(page.table);
        int values = 0;
        for (int row = 0; row < grid->RowCount(); ++row)
            if (encoder.Carries(row))
                for (int column = 1; column <= grid->ColumnCount(); ++column)
                    values += grid->IsNotRead(row, column);
        if (values > 0)
            tables.append({page.record->name, NamePlaces::quoted(page.table), values});
    }
    return tables;
}
