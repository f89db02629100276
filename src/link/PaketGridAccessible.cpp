/*
 * Presents a PaketGridView to Qt accessibility as a table whose children are the column titles
 * followed by the cells row by row. PaketGridAccessible answers table questions from the view's
 * model and selection model, and hands out GridCell objects through cell(), which keeps at most
 * MaxCells registered cells, keyed by row and column in cells_ with their order of making in
 * made_. A cell pushed out moves to retired_ and is deleted by a call queued on deleter_ that runs
 * when the event loop next runs. Model signals watched from the constructor and modelChange both
 * call forgetCells, so cells at or below rows that came or went are deleted. install registers the
 * factory that makes this table for the view.
 */
#include "link/PaketGridAccessible.h"

#include "link/PaketGridView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <algorithm>
#include <limits>

namespace {

// One cell of the grid, or with row -1 one of its column titles. It stands for a place, not
// for a frame: rows that come or go above it end it (PaketGridAccessible::modelChange).
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // Holds the view through a QPointer, so a deleted view makes the cell invalid rather than
    // dangling.
    GridCell(PaketGridView *view, int row, int column) : view_(view), row_(row), column_(column) {}

    int row() const { return row_; }
    int column() const { return column_; }

    // A title's row of -1 always passes the row test, as any row count is at least 0.
    bool isValid() const override
    {
        return view_ && view_->model() && row_ < view_->model()->rowCount(view_->rootIndex()) &&
               column_ < view_->model()->columnCount(view_->rootIndex());
    }
    // A cell has no QObject of its own; everything it reports comes from the view and the model.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // The view's interface, which the factory makes a PaketGridAccessible.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    // A name comes from AccessibleTextRole, falling back to the shown text; a description only
    // from AccessibleDescriptionRole, with no fallback; any other kind of text is empty.
    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        const QAbstractItemModel *model = view_->model();
        const int textRole = type == QAccessible::Name          ? int(Qt::AccessibleTextRole)
                             : type == QAccessible::Description ? int(Qt::AccessibleDescriptionRole)
                                                                : -1;
        if (textRole < 0)
            return {};
        if (row_ < 0) {
            const QString text = model->headerData(column_, Qt::Horizontal, textRole).toString();
            return text.isEmpty() && type == QAccessible::Name
                       ? model->headerData(column_, Qt::Horizontal, Qt::DisplayRole).toString()
                       : text;
        }
        const QModelIndex index = this->index();
        const QString text = model->data(index, textRole).toString();
        return text.isEmpty() && type == QAccessible::Name ? model->data(index, Qt::DisplayRole).toString() : text;
    }

    // Only a name set on an editable data cell reaches the model; a title's index is invalid, so
    // it is ignored.
    void setText(QAccessible::Text type, const QString &text) override
    {
        const QModelIndex index = this->index();
        if (type == QAccessible::Name && index.isValid() && (index.flags() & Qt::ItemIsEditable))
            view_->model()->setData(index, text);
    }

    // A title's rectangle is built from the column's place in the viewport and the header's
    // height; both kinds are mapped to screen coordinates.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (row_ < 0) {
            const QHeaderView *header = view_->horizontalHeader();
            const QRect title(view_->columnViewportPosition(column_), 0, header->sectionSize(column_),
                              header->height());
            return title.translated(header->mapToGlobal(QPoint(0, 0)));
        }
        return view_->visualRect(index()).translated(view_->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override { return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    // A hidden view marks the cell only invisible; otherwise visibility follows whether the column
    // or index is shown, and a selectable cell also counts as focusable.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        if (!view_->isVisible()) {
            state.invisible = true;
            return state;
        }
        if (row_ < 0) {
            state.offscreen = state.invisible = !view_->isColumnShown(column_);
            return state;
        }
        const QModelIndex index = this->index();
        state.offscreen = state.invisible = !view_->isIndexShown(index);
        const QItemSelectionModel *selection = view_->selectionModel();
        if (selection && selection->isSelected(index))
            state.selected = true;
        if (selection && selection->currentIndex() == index)
            state.focused = true;
        if (index.flags() & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
        }
        if (index.flags() & Qt::ItemIsEditable)
            state.editable = true;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    // Titles are never selected.
    bool isSelected() const override
    {
        return row_ >= 0 && isValid() && view_->selectionModel() && view_->selectionModel()->isSelected(index());
    }
    // Since titles are numbered first, a data cell's title is the table's child with the cell's
    // column number; a title cell has none.
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        QAccessibleInterface *grid = table();
        if (row_ < 0 || !grid || !grid->tableInterface())
            return {};
        return {grid->child(column_)};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    // A span narrower than one column still counts as one.
    int columnExtent() const override
    {
        return row_ >= 0 && isValid() ? std::max(view_->model()->span(index()).width(), 1) : 1;
    }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // Invalid for a title or when the view or its model is gone.
    QModelIndex index() const
    {
        return row_ >= 0 && view_ && view_->model() ? view_->model()->index(row_, column_, view_->rootIndex())
                                                    : QModelIndex();
    }

    QPointer<PaketGridView> view_;
    int row_;
    int column_;
};

// Qt asks the factory with each object's class name; only PaketGridView widgets get this table,
// every other object the default.
QAccessibleInterface *gridFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("PaketGridView") && object && object->isWidgetType())
        return new PaketGridAccessible(static_cast<PaketGridView *>(object));
    return nullptr;
}

} // namespace

// The plain QObject in deleter_ only receives the queued deletions of retired cells. The
// connections use the view as context, so they also end with the view.
PaketGridAccessible::PaketGridAccessible(PaketGridView *view)
    : QAccessibleWidget(view, QAccessible::Table), deleter_(std::make_unique<QObject>())
{
    // The cells go with their rows also when no reader is told of the change: the model says so
    // whether or not the platform's accessibility is on.
    const QAbstractItemModel *model = view->model();
    // Without a model there is nothing to watch, and no cells are dropped on its changes.
    if (!model)
        return;
    // Rows coming or going drop cells from the first changed row down; column, layout and reset
    // changes drop all cells.
    const auto fromRow = [this](const QModelIndex &, int first) { forgetCells(first); };
    const auto all = [this] { forgetCells(-1); };
    watches_ = {QObject::connect(model, &QAbstractItemModel::rowsInserted, view, fromRow),
                QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, fromRow),
                QObject::connect(model, &QAbstractItemModel::columnsInserted, view, all),
                QObject::connect(model, &QAbstractItemModel::columnsRemoved, view, all),
                QObject::connect(model, &QAbstractItemModel::layoutChanged, view, all),
                QObject::connect(model, &QAbstractItemModel::modelReset, view, all)};
}

// Disconnecting first stops a signal from reaching this object while it is destroyed. Kept and
// retired cells are then deleted here; a queued deletion still pending is dropped with deleter_,
// as Qt discards the posted calls of a deleted object.
PaketGridAccessible::~PaketGridAccessible()
{
    for (const QMetaObject::Connection &watch : watches_)
        QObject::disconnect(watch);
    forgetCells(-1);
    deleteRetired(qsizetype(retired_.size()));
}

// The function-local static installs the factory once, however often install is called.
void PaketGridAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Row 0, column 2 of a five-column model gives (0 + 1) * 5 + 2 = 7; the titles take 0 to 4.
int PaketGridAccessible::childIndex(const QModelIndex &index)
{
    if (!index.isValid())
        return -1;
    const qint64 child = (qint64(index.row()) + 1) * index.model()->columnCount(index.parent()) + index.column();
    return child <= std::numeric_limits<int>::max() ? int(child) : -1;
}

PaketGridView *PaketGridAccessible::view() const
{
    return static_cast<PaketGridView *>(widget());
}

void *PaketGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// A cell asked for again is the same registered interface. When MaxCells are kept, the oldest is
// retired before the new one is made, so the count kept never exceeds MaxCells.
QAccessibleInterface *PaketGridAccessible::cell(int row, int column) const
{
    const qint64 key = cellKey(row, column);
    const auto kept = cells_.constFind(key);
    if (kept != cells_.cend())
        return QAccessible::accessibleInterface(*kept);
    if (qsizetype(made_.size()) >= MaxCells)
        retireOldest();
    auto *made = new GridCell(view(), row, column);
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(made);
    cells_.insert(key, id);
    made_.push_back(key);
    return made;
}

// Only the first retirement since the last deletion queues a call; that call deletes however many
// are retired when it runs.
void PaketGridAccessible::retireOldest() const
{
    // The cell may be the one whose call is running, or one its caller holds: it stays
    // registered, and valid, until the event loop runs.
    if (retired_.empty()) {
        QMetaObject::invokeMethod(
            deleter_.get(), [this] { deleteRetired(qsizetype(retired_.size())); }, Qt::QueuedConnection);
    }
    retired_.push_back(cells_.take(made_.front()));
    made_.pop_front();
    // Past MaxCells waiting, the oldest retired cell is deleted at once, so the number waiting
    // stays bounded.
    if (qsizetype(retired_.size()) > MaxCells)
        deleteRetired(1);
}

void PaketGridAccessible::deleteRetired(qsizetype count) const
{
    // Stops early when fewer cells are retired than asked.
    for (; count > 0 && !retired_.empty(); --count) {
        QAccessible::deleteAccessibleInterface(retired_.front());
        retired_.pop_front();
    }
}

// The row is read back from the key: row 2, column 4 has key 3 << 8 | 4 = 772, and 772 >> 8 minus
// 1 gives 2, kept when firstRow is 3. A title's key reads as row -1, so titles are kept for any
// firstRow of 0 or more.
void PaketGridAccessible::forgetCells(int firstRow)
{
    std::deque<qint64> kept;
    // Dropped cells are deleted at once, not retired; cells already retired stay in retired_.
    for (const qint64 key : made_) {
        if (firstRow >= 0 && (key >> 8) - 1 < firstRow)
            kept.push_back(key);
        else
            QAccessible::deleteAccessibleInterface(cells_.take(key));
    }
    made_.swap(kept);
}

// The header is tested before the viewport, so a point on the titles gives a title cell.
QAccessibleInterface *PaketGridAccessible::childAt(int x, int y) const
{
    const QPoint global(x, y);
    const QHeaderView *header = view()->horizontalHeader();
    const QPoint inHeader = header->mapFromGlobal(global);
    if (header->rect().contains(inHeader)) {
        const int column = view()->columnShownAt(inHeader.x());
        return column >= 0 ? cell(-1, column) : nullptr;
    }
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(global));
    return index.isValid() ? cell(index.row(), index.column()) : nullptr;
}

// Five columns: child 7 is row 7 / 5 - 1 = 0, column 2; child 3 is row -1, the title of column 3.
QAccessibleInterface *PaketGridAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0 || index >= childCount())
        return nullptr;
    return cell(index / columns - 1, index % columns);
}

// The titles' row is counted as the first; the total is cut to what an int holds.
int PaketGridAccessible::childCount() const
{
    return int(std::min<qint64>((qint64(rowCount()) + 1) * columnCount(), std::numeric_limits<int>::max()));
}

// Only cells of this grid have a number; any other interface gives -1.
int PaketGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *gridCell = dynamic_cast<const GridCell *>(child);
    if (!gridCell || !gridCell->isValid() || gridCell->parent() != this)
        return -1;
    const qint64 index = (qint64(gridCell->row()) + 1) * columnCount() + gridCell->column();
    return index <= std::numeric_limits<int>::max() ? int(index) : -1;
}

// A current cell counts as focused only while the view holds the focus.
QAccessibleInterface *PaketGridAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    if (!view()->hasFocus() || !current.isValid())
        return nullptr;
    return cell(current.row(), current.column());
}

QAccessibleInterface *PaketGridAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *PaketGridAccessible::summary() const
{
    return nullptr;
}

// Row -1 is refused here, so titles are reached only as children.
QAccessibleInterface *PaketGridAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return cell(row, column);
}

int PaketGridAccessible::selectedCellCount() const
{
    // Counted by ranges: a capture selected whole holds millions of cells.
    const QItemSelectionModel *selection = view()->selectionModel();
    if (!selection)
        return 0;
    // Summed in 64 bits before being cut to an int, so a huge selection cannot wrap.
    qint64 count = 0;
    for (const QItemSelectionRange &range : selection->selection())
        count += qint64(range.height()) * range.width();
    return int(std::min<qint64>(count, std::numeric_limits<int>::max()));
}

QList<QAccessibleInterface *> PaketGridAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    const QItemSelectionModel *selection = view()->selectionModel();
    if (!selection)
        return cells;
    for (const QItemSelectionRange &range : selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            for (int column = range.left(); column <= range.right(); ++column) {
                // With MaxListedCells below MaxCells, every cell listed stays kept while the list
                // is in use.
                if (cells.size() == MaxListedCells)
                    return cells;
                cells.append(cell(row, column));
            }
        }
    }
    return cells;
}

// The title's shown text, not its accessible text.
QString PaketGridAccessible::columnDescription(int column) const
{
    return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

QString PaketGridAccessible::rowDescription(int) const
{
    // The rows have no titles: their numbers are a column of their own.
    return {};
}

// Counted from the lists, so a row count is cut where the list is.
int PaketGridAccessible::selectedColumnCount() const
{
    return int(selectedColumns().size());
}

int PaketGridAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

int PaketGridAccessible::columnCount() const
{
    return view()->model() ? view()->model()->columnCount(view()->rootIndex()) : 0;
}

int PaketGridAccessible::rowCount() const
{
    return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
}

// Each column is asked whole, since the selection ranges alone do not show which columns are full.
QList<int> PaketGridAccessible::selectedColumns() const
{
    QList<int> columns;
    for (int column = 0; column < columnCount(); ++column) {
        if (isColumnSelected(column))
            columns.append(column);
    }
    return columns;
}

QList<int> PaketGridAccessible::selectedRows() const
{
    // Only rows within a selected range can be whole; listed as far as a selection's cells are.
    QList<int> rows;
    const QItemSelectionModel *selection = view()->selectionModel();
    if (!selection)
        return rows;
    for (const QItemSelectionRange &range : selection->selection()) {
        for (int row = range.top(); row <= range.bottom() && rows.size() < MaxListedCells; ++row) {
            // Overlapping ranges could name a row twice; contains keeps each once, and the sort
            // puts them in grid order.
            if (!rows.contains(row) && isRowSelected(row))
                rows.append(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool PaketGridAccessible::isColumnSelected(int column) const
{
    const QItemSelectionModel *selection = view()->selectionModel();
    return selection && selection->isColumnSelected(column, view()->rootIndex());
}

bool PaketGridAccessible::isRowSelected(int row) const
{
    const QItemSelectionModel *selection = view()->selectionModel();
    return selection && selection->isRowSelected(row, view()->rootIndex());
}

bool PaketGridAccessible::selectStrip(int row, int column, QItemSelectionModel::SelectionFlags command)
{
    QItemSelectionModel *selection = view()->selectionModel();
    // A grid that allows no selection refuses every change.
    if (!selection || view()->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    // Columns are addressed through row 0, so selecting a column fails while the grid has no rows.
    const QModelIndex index = view()->model()->index(row, column, view()->rootIndex());
    if (!index.isValid())
        return false;
    // The grid holds one range at most: a new strip takes the place of what was selected.
    if (command & QItemSelectionModel::Select)
        command |= QItemSelectionModel::Clear;
    selection->select(index, command);
    return true;
}

bool PaketGridAccessible::selectRow(int row)
{
    return selectStrip(row, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool PaketGridAccessible::selectColumn(int column)
{
    return selectStrip(0, column, QItemSelectionModel::Select | QItemSelectionModel::Columns);
}

bool PaketGridAccessible::unselectRow(int row)
{
    return selectStrip(row, 0, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

bool PaketGridAccessible::unselectColumn(int column)
{
    return selectStrip(0, column, QItemSelectionModel::Deselect | QItemSelectionModel::Columns);
}

// Changed data keeps the cells, as a cell reads its text anew at every call.
void PaketGridAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    // A cell stands for its place: those at and below rows that came or went now stand
    // elsewhere, and go.
    switch (event->modelChangeType()) {
    case QAccessibleTableModelChangeEvent::RowsInserted:
    case QAccessibleTableModelChangeEvent::RowsRemoved:
        // A negative first row is taken as 0, dropping every data cell but keeping the titles.
        forgetCells(std::max(event->firstRow(), 0));
        break;
    case QAccessibleTableModelChangeEvent::DataChanged:
        break;
    default:
        forgetCells(-1);
        break;
    }
}
