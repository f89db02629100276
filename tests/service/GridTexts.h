#pragma once

// What a reader's grid shows of its texts.

#include "platform/StringGrid.h"

#include <QFontMetrics>
#include <QStringList>

// The texts of the grid, headers included, that are wider in the grid's font than their column
// shows, each with its column and width; none when every text shows whole.
inline QStringList textsCut(const StringGrid &grid)
{
    const QFontMetrics metrics(grid.font());
    QStringList cut;
    for (int column = 0; column < grid.ColCount(); ++column)
        for (int row = 0; row < grid.RowCount(); ++row) {
            const QString &text = grid.Cells(column, row);
            if (metrics.horizontalAdvance(text) > grid.columnWidth(column))
                cut << QStringLiteral("column %1 (%2 px): %3").arg(column).arg(grid.columnWidth(column)).arg(text);
        }
    return cut;
}
