/*
 * Keeps a string grid's texts in one row-major vector and shows them through a table view. Model
 * row 0 goes to the horizontal header, and model row r goes to view row r - 1; every index
 * conversion here applies that shift. StringGrid sets the view up read-only and widens columns as
 * SetCell puts texts in.
 */
#include "platform/StringGrid.h"

#include <QHeaderView>

StringGridModel::StringGridModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void StringGridModel::setSize(int columns, int rows)
{
    beginResetModel();
    columns_ = std::max(columns, 0);
    // At least the header row is kept, so rowCount never drops below zero; zero columns are
    // allowed.
    rows_ = std::max(rows, 1);
    // Resizing empties every cell.
    cells_.assign(std::size_t(columns_) * std::size_t(rows_), QString());
    endResetModel();
}

bool StringGridModel::contains(int column, int row) const
{
    return column >= 0 && column < columns_ && row >= 0 && row < rows_;
}

const QString &StringGridModel::Cell(int column, int row) const
{
    static const QString none;
    // In a grid of 3 columns, cell (2, 1) is at index 1 * 3 + 2 = 5.
    return contains(column, row) ? cells_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)] : none;
}

void StringGridModel::SetCell(int column, int row, const QString &text)
{
    if (!contains(column, row))
        return;
    QString &cell = cells_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)];
    // Setting a cell to the text it already has sends no signal.
    if (cell == text)
        return;
    cell = text;
    // Row 0 is shown in the header, so its change is announced as a header change; any other row
    // is announced as a change of view row row - 1.
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex changed = index(row - 1, column);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

int StringGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_ - 1;
}

int StringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return Cell(index.column(), index.row() + 1);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return Cell(section, 0);
}

StringGrid::StringGrid(QWidget *parent) : QTableView(parent), model_(new StringGridModel(this))
{
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are one line of the widget's font high with a few pixels to spare, and the user cannot
    // resize them.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
}

void StringGrid::setColWidths(const QList<int> &widths)
{
    // Widths beyond the column count are ignored, and columns with no width given keep the width
    // they have.
    for (int column = 0; column < widths.size() && column < ColCount(); ++column)
        setColumnWidth(column, widths[column]);
}

void StringGrid::SetCell(int column, int row, const QString &text)
{
    model_->SetCell(column, row, text);
    // Only a non-empty text in a cell that exists can widen its column; emptying a cell leaves the
    // width as it is.
    if (!text.isEmpty() && column >= 0 && column < ColCount() && row >= 0 && row < RowCount())
        fitText(column, row);
}

void StringGrid::fitText(int column, int row)
{
    // A cell's text shows in the column less its grid line.
    const int needed = row == 0 ? horizontalHeader()->sectionSizeHint(column)
                                : sizeHintForIndex(model_->index(row - 1, column)).width() + (showGrid() ? 1 : 0);
    if (columnWidth(column) < needed)
        setColumnWidth(column, needed);
}

void StringGrid::SetCurrentCell(int column, int row)
{
    if (row < 1 || row >= RowCount() || column < 0 || column >= ColCount())
        return;
    const QModelIndex cell = model_->index(row - 1, column);
    setCurrentIndex(cell);
    scrollTo(cell);
}

int StringGrid::CurrentCol() const
{
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

int StringGrid::CurrentRow() const
{
    // View row r is grid row r + 1, so the first data row gives 1.
    return currentIndex().isValid() ? currentIndex().row() + 1 : 0;
}
