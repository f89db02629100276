/*
 * Keeps a table's cells in one row-major vector sized once at construction, with bounds-checked
 * access, and records the column groups and one-line columns that the layout reads. Negative sizes
 * become zero, and nameColumns is clamped to the column count.
 */
#include "export/WordDocument.h"

#include <algorithm>
#include <stdexcept>

namespace WordExport {

Table::Table(QString caption, int rows, int columns, int nameColumns)
    : caption_(std::move(caption)), rows_(std::max(rows, 0)), columns_(std::max(columns, 0)),
      nameColumns_(std::clamp(nameColumns, 0, columns_)), cells_(std::size_t(rows_) * std::size_t(columns_))
{
}

Cell &Table::cell(int row, int column)
{
    return const_cast<Cell &>(std::as_const(*this).cell(row, column));
}

const Cell &Table::cell(int row, int column) const
{
    // A cell beyond the table is a fault of the caller, never something to write silently.
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        throw std::out_of_range("cell outside the table");
    // Row-major: in a 5-column table, cell (2, 3) is element 13.
    return cells_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)];
}

void Table::startGroup(int column)
{
    // A group holds one column at least.
    if (column <= nameColumns_ || column >= columns_)
        return;
    // Sorted insertion keeps groupStarts ascending and free of duplicates, whatever order the
    // calls come in.
    const auto at = std::lower_bound(groupStarts_.begin(), groupStarts_.end(), column);
    if (at == groupStarts_.end() || *at != column)
        groupStarts_.insert(at, column);
}

void Table::keepOnOneLine(int column)
{
    if (!keptOnOneLine(column))
        oneLine_.push_back(column);
}

bool Table::keptOnOneLine(int column) const
{
    return std::find(oneLine_.begin(), oneLine_.end(), column) != oneLine_.end();
}

} // namespace WordExport
