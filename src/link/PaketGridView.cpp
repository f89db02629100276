/*
 * A grid view that keeps no state per row: row r sits at (r - firstRow()) * rowHeight_ pixels,
 * with firstRow() being the vertical scroll bar's value, so the vertical bar counts rows and the
 * horizontal bar counts pixels. The header's sections give each column's width and place. Column 0
 * stays at x 0, and every other column is drawn and scrolled only in columnArea(), right of it.
 * visualRect, indexAt and paintColumns all resolve model spans through spanEnd and spanAnchor.
 * updateGeometries has to run after the row count, the row height or a column width changes,
 * because it sets both scroll ranges and places the header over the viewport.
 */
#include "link/PaketGridView.h"

#include "link/PaketGridAccessible.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <limits>

namespace {

// The column titles, the fixed column's title staying in place as the rest scroll across.
class TitleHeader : public QHeaderView {
public:
    TitleHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    // The fixed title's place; scrolling moves the rest, and this part is painted anew.
    QRect fixedRect() const
    {
        // In the header viewport's coordinates and at x 0 whatever the offset; empty when there
        // are no sections or section 0 is hidden.
        return count() > 0 && !isSectionHidden(0) ? QRect(0, 0, sectionSize(0), height()) : QRect();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QHeaderView::paintEvent(event);
        const QRect fixed = fixedRect();
        // At offset 0 the base painting already put section 0 at x 0. Once scrolled across it is
        // drawn shifted left, so it is painted again over that, clipped to its fixed place.
        if (offset() == 0 || !event->rect().intersects(fixed))
            return;
        QPainter painter(viewport());
        painter.setClipRect(fixed);
        paintSection(&painter, fixed, 0);
    }
};

} // namespace

PaketGridView::PaketGridView(QWidget *parent)
    : QAbstractItemView(parent), header_(new TitleHeader(this)), rowHeight_(fontMetrics().height() + 4)
{
    PaketGridAccessible::install();
    // Tab and Backtab then reach moveCursor as MoveNext and MovePrevious, which step cell by cell
    // and wrap between rows.
    setTabKeyNavigation(true);
    header_->setHighlightSections(false);
    // A resized section changes the header's length, and so the horizontal range, as well as every
    // cell's place to its right, so both relayout and repaint are needed.
    connect(header_, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(header_, &QHeaderView::geometriesChanged, this, &PaketGridView::updateGeometries);
}

PaketGridView::~PaketGridView()
{
    // Hiding the header as the widget goes would call back into a view no longer whole.
    header_->disconnect(this);
}

void PaketGridView::setRowHeight(int height)
{
    // wholeRows() and rowAt() divide by the row height, so it is kept at 1 or more.
    rowHeight_ = std::max(height, 1);
    updateGeometries();
    viewport()->update();
}

int PaketGridView::columnWidth(int column) const
{
    return header_->sectionSize(column);
}

void PaketGridView::setColumnWidth(int column, int width)
{
    // For column 0 the width is stored as a floor, and fitFixedColumn takes the larger of it and
    // the measured numbers.
    if (column == 0) {
        fixedColumnWidth_ = width;
        fitFixedColumn();
        return;
    }
    header_->resizeSection(column, width);
}

int PaketGridView::columnViewportPosition(int column) const
{
    // The header's position already takes away the horizontal offset. Column 0 ignores it: with
    // the bar at 120, a column at content x 300 is placed at 180, and column 0 stays at 0.
    return column == 0 ? 0 : header_->sectionViewportPosition(column);
}

int PaketGridView::columnShownAt(int x) const
{
    // Inside the fixed column's width this gives 0 even where a scrolled column lies beneath it;
    // logicalIndexAt gives -1 past the header's end.
    return x >= 0 && x < fixedWidth() ? 0 : header_->logicalIndexAt(x);
}

bool PaketGridView::isColumnShown(int column) const
{
    if (column < 0 || column >= header_->count() || header_->isSectionHidden(column))
        return false;
    const QRect area = columnArea(column);
    const int left = columnViewportPosition(column);
    // Half-open overlap of the column's pixels with its area: a scrolled column whose right edge
    // lies at or left of the fixed column's right edge counts as not shown.
    return left < area.right() + 1 && left + header_->sectionSize(column) > area.left();
}

bool PaketGridView::isIndexShown(const QModelIndex &index) const
{
    return index.isValid() && columnArea(index.column()).intersects(visualRect(index));
}

void PaketGridView::setModel(QAbstractItemModel *model)
{
    QAbstractItemView::setModel(model);
    // The header shares the model, so its sections match the model's columns.
    header_->setModel(model);
    fitFixedColumn();
}

void PaketGridView::reset()
{
    QAbstractItemView::reset();
    fitFixedColumn();
}

int PaketGridView::fixedWidth() const
{
    return header_->count() > 0 && !header_->isSectionHidden(0) ? header_->sectionSize(0) : 0;
}

QRect PaketGridView::columnArea(int column) const
{
    const int left = column == 0 ? 0 : fixedWidth();
    return QRect(left, 0, viewport()->width() - left, viewport()->height());
}

void PaketGridView::fitFixedColumn()
{
    if (!model() || header_->count() == 0)
        return;
    // The numbers only grow until the rows go: the newest two rows hold the widest.
    int width = fixedColumnWidth_;
    // Row counts here include every row the model reports, so with 1000 rows, rows 998 and 999 are
    // measured.
    const int last = rows() - 1;
    if (last >= 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // At most two cells are measured, so the cost stays the same however many rows there are.
        for (int row = std::max(last - 1, 0); row <= last; ++row) {
            const QModelIndex index = model()->index(row, 0, rootIndex());
            // One pixel more for the grid line at the cell's right edge.
            width = std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width() + 1);
        }
    }
    // resizeSection emits sectionResized, which lays out and repaints; skipping equal widths
    // avoids that work on each batch.
    if (width != header_->sectionSize(0))
        header_->resizeSection(0, width);
}

int PaketGridView::rows() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int PaketGridView::firstRow() const
{
    // The vertical bar's value is a row number, not a pixel offset.
    return verticalScrollBar()->value();
}

int PaketGridView::wholeRows() const
{
    // A 100-pixel viewport with 18-pixel rows gives 5; a viewport shorter than one row still gives
    // 1, so page steps move.
    return std::max(viewport()->height() / rowHeight_, 1);
}

int PaketGridView::rowAt(int y) const
{
    // Negative heights round down rather than toward zero: y = -1 with 18-pixel rows gives -1, not
    // 0. The result is then held to 0..rows()-1, which is 0 when there are no rows.
    const int offset = y < 0 ? -((-y + rowHeight_ - 1) / rowHeight_) : y / rowHeight_;
    return std::clamp(firstRow() + offset, 0, std::max(rows() - 1, 0));
}

int PaketGridView::columnAt(int x) const
{
    const int column = columnShownAt(x);
    if (column >= 0)
        return column;
    // Left of the viewport gives the column at visual 0; right of the last column gives the one at
    // the last visual place.
    return header_->logicalIndex(x < 0 ? 0 : std::max(header_->count() - 1, 0));
}

QRect PaketGridView::rowsRect(int top, int bottom) const
{
    // Far rows lie beyond what an int of pixels reaches: the strip is cut to the viewport first.
    const auto place = [this](int row) {
        // The row difference is multiplied in 64 bits and clamped to just outside the viewport.
        // Row 200 million with 18-pixel rows would be 3.6 billion pixels, which is beyond an int,
        // and it becomes height + 1 instead.
        return std::clamp<qint64>(qint64(row - firstRow()) * rowHeight_, -1, viewport()->height() + 1);
    };
    const int y = int(place(top));
    // A strip wholly above or below the viewport comes out with zero height at -1 or at height +
    // 1.
    return QRect(0, y, viewport()->width(), int(place(bottom + 1)) - y);
}

QRect PaketGridView::visualRect(const QModelIndex &index) const
{
    // An index from another model or under another parent gets an empty rectangle.
    if (!index.isValid() || index.parent() != rootIndex() || index.model() != model())
        return {};
    // The grid line at the right and bottom edges belongs to no cell.
    const QRect row = rowsRect(index.row(), index.row());
    const int left = columnViewportPosition(index.column());
    const int last = spanEnd(index);
    const int right = columnViewportPosition(last) + header_->sectionSize(last);
    return QRect(left, row.y(), right - left - 1, row.height() - 1);
}

int PaketGridView::spanEnd(const QModelIndex &index) const
{
    const int columns = model()->span(index).width();
    // Held between the cell's own column and the last column: a span wider than the columns left
    // stops at the last, and a span width under 1 gives the cell alone.
    return std::clamp(index.column() + columns - 1, index.column(), header_->count() - 1);
}

QModelIndex PaketGridView::spanAnchor(const QModelIndex &index) const
{
    // Nearest column first, so a covered cell gets the closest cell to its left whose span reaches
    // it; each column to the left costs one span() call.
    for (int column = index.column() - 1; column >= 0; --column) {
        const QModelIndex left = index.siblingAtColumn(column);
        if (spanEnd(left) >= index.column())
            return left;
    }
    return index;
}

void PaketGridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    const int row = index.row();
    switch (hint) {
    case EnsureVisible:
        // Row 17 with firstRow 10 and 5 whole rows sets the bar to 13, which shows rows 13 to 17
        // with row 17 at the bottom.
        if (row < firstRow())
            verticalScrollBar()->setValue(row);
        else if (row >= firstRow() + wholeRows())
            verticalScrollBar()->setValue(row - wholeRows() + 1);
        break;
    case PositionAtTop:
        verticalScrollBar()->setValue(row);
        break;
    case PositionAtBottom:
        // Negative values near the top are held to 0 by the scroll bar's range.
        verticalScrollBar()->setValue(row - wholeRows() + 1);
        break;
    case PositionAtCenter:
        verticalScrollBar()->setValue(row - wholeRows() / 2);
        break;
    }
    // Across, the scrolled columns show right of the fixed one.
    if (index.column() != 0) {
        const int fixed = fixedWidth();
        // Content position less the fixed width: the bar value that puts the column's left edge
        // against the fixed column.
        const int left = header_->sectionPosition(index.column()) - fixed;
        const int right = left + header_->sectionSize(index.column());
        const int shown = horizontalScrollBar()->value();
        const int width = viewport()->width() - fixed;
        // Fixed width 40, column at 300 and 100 wide, viewport 300: left 260, right 360, room 260.
        // From bar value 0 it moves to min(260, 100) = 100, so the right edge shows. A column
        // wider than the room keeps its left edge in view.
        if (left < shown)
            horizontalScrollBar()->setValue(left);
        else if (right > shown + width)
            horizontalScrollBar()->setValue(std::min(left, right - width));
    }
    update(index);
}

QModelIndex PaketGridView::indexAt(const QPoint &point) const
{
    if (point.y() < 0)
        return {};
    // y is non-negative here, so plain division rounds down; 64 bits keep firstRow plus the offset
    // from wrapping before the check against rows().
    const qint64 row = firstRow() + qint64(point.y() / rowHeight_);
    const int column = columnShownAt(point.x());
    if (row >= rows() || column < 0)
        return {};
    // A press on a covered cell hits the cell whose span covers it.
    return spanAnchor(model()->index(int(row), column, rootIndex()));
}

QModelIndex PaketGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rowCount = rows();
    const int columns = header_->count();
    if (rowCount == 0 || columns == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current cell, every move starts at the first cell.
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    int row = current.row();
    int column = current.column();
    switch (cursorAction) {
    case MoveUp:
        --row;
        break;
    case MoveDown:
        ++row;
        break;
    case MoveLeft:
        --column;
        break;
    case MoveRight:
        ++column;
        break;
    case MovePageUp:
        row -= wholeRows();
        break;
    case MovePageDown:
        row += wholeRows();
        break;
    case MoveHome:
        column = 0;
        if (modifiers & Qt::ControlModifier)
            row = 0;
        break;
    case MoveEnd:
        column = columns - 1;
        if (modifiers & Qt::ControlModifier)
            row = rowCount - 1;
        break;
    case MoveNext:
        // Past the last column, MoveNext goes to the next row's first column; on the last row the
        // column is clamped back, so the cursor stays.
        if (++column == columns && row + 1 < rowCount) {
            column = 0;
            ++row;
        }
        break;
    case MovePrevious:
        if (--column < 0 && row > 0) {
            column = columns - 1;
            --row;
        }
        break;
    }
    // Clamping keeps page moves and moves at the edges inside the grid.
    return model()->index(std::clamp(row, 0, rowCount - 1), std::clamp(column, 0, columns - 1), rootIndex());
}

int PaketGridView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int PaketGridView::verticalOffset() const
{
    // Only the pixel value is capped at the int range; row places themselves come from rowsRect.
    return int(std::min<qint64>(qint64(firstRow()) * rowHeight_, std::numeric_limits<int>::max()));
}

bool PaketGridView::isIndexHidden(const QModelIndex &index) const
{
    return header_->isSectionHidden(index.column());
}

void PaketGridView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (rows() == 0 || header_->count() == 0 || !selectionModel())
        return;
    const QRect area = rect.normalized();
    const int left = columnAt(area.left());
    const int right = columnAt(area.right());
    // The selection is one rectangle from its corner rows and columns. rowAt and columnAt clamp,
    // so a drag past the viewport selects up to the grid's edge. min and max order the columns
    // whichever way the drag went.
    const QModelIndex topLeft = model()->index(rowAt(area.top()), std::min(left, right), rootIndex());
    const QModelIndex bottomRight = model()->index(rowAt(area.bottom()), std::max(left, right), rootIndex());
    selectionModel()->select(QItemSelection(topLeft, bottomRight), command);
}

QRegion PaketGridView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        const int left = columnViewportPosition(range.left());
        // Each range becomes one rectangle from its left column's left edge to its right column's
        // right edge, over the range's clamped row strip.
        const int right = columnViewportPosition(range.right()) + header_->sectionSize(range.right());
        const QRect strip = rowsRect(range.top(), range.bottom());
        region += QRect(left, strip.y(), right - left, strip.height());
    }
    return region;
}

void PaketGridView::updateGeometries()
{
    // Setting the margins resizes the viewport, which comes back here.
    if (layingOut_)
        return;
    // The flag is cleared before the base call below, so that call can still run a later layout.
    layingOut_ = true;
    const int headerHeight = header_->sizeHint().height();
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect area = viewport()->geometry();
    header_->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);

    // In rows: 100 rows with 5 whole rows give 0 to 95, and at 95 the last row sits at the bottom.
    verticalScrollBar()->setRange(0, std::max(rows() - wholeRows(), 0));
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(wholeRows());
    // In pixels: the header's full length less the viewport's width.
    horizontalScrollBar()->setRange(0, std::max(header_->length() - area.width(), 0));
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth());
    horizontalScrollBar()->setPageStep(area.width());
    layingOut_ = false;
    QAbstractItemView::updateGeometries();
}

void PaketGridView::resizeEvent(QResizeEvent *event)
{
    // A grid showing its last rows keeps showing them as it shrinks.
    const QScrollBar *bar = verticalScrollBar();
    // Only a grid that can scroll counts as at its end, and the check runs before the base resize
    // changes the range.
    const bool atEnd = bar->maximum() > 0 && bar->value() == bar->maximum();
    QAbstractItemView::resizeEvent(event);
    // The base resize has set the new range by now, so the bar moves to its new maximum.
    if (atEnd)
        verticalScrollBar()->setValue(bar->maximum());
}

void PaketGridView::scrollContentsBy(int dx, int dy)
{
    // The header is kept at the bar's pixel value, so the titles follow the columns.
    header_->setOffset(horizontalScrollBar()->value());
    // A jump of more than a screen repaints rather than scrolls, and the rows' pixels would not
    // fit an int.
    const int pixels = std::abs(dy) > wholeRows() + 1 ? viewport()->height() + 1 : dy * rowHeight_;
    scrollDirtyRegion(dx, pixels);
    if (dx == 0) {
        // Scrolling down moves the fixed column with the rest, so the whole viewport scrolls.
        viewport()->scroll(0, pixels);
        return;
    }
    // Across, only what lies right of the fixed column moves.
    header_->viewport()->update(static_cast<TitleHeader *>(header_)->fixedRect());
    if (dy == 0)
        viewport()->scroll(dx, 0, columnArea(1));
    else
        viewport()->update();
}

void PaketGridView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex())
        return;
    // The fixed column is fitted first, so the header length that updateGeometries reads already
    // has the new width.
    fitFixedColumn();
    updateGeometries();
    // The rows from the first new one down move or appear; those out of view cost nothing.
    viewport()->update(rowsRect(start, rows() - 1));
}

void PaketGridView::notifyCell(const QModelIndex &index, QAccessible::Event event)
{
    const int child = PaketGridAccessible::childIndex(index);
    // A negative child means the cell has no accessible child to name.
    if (child < 0)
        return;
    QAccessibleEvent accessibleEvent(this, event);
    accessibleEvent.setChild(child);
    QAccessible::updateAccessibility(&accessibleEvent);
}

void PaketGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The grid follows every batch of frames: only a grid the user is in says so.
    if (QAccessible::isActive() && current.isValid() && hasFocus())
        notifyCell(current, QAccessible::Focus);
    QAbstractItemView::currentChanged(current, previous);
}

void PaketGridView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // A range's first cell stands for it: listing a range of a long capture cell by cell would
    // cost what the range holds.
    if (QAccessible::isActive()) {
        if (!selected.isEmpty())
            notifyCell(selected.first().topLeft(), QAccessible::SelectionAdd);
        if (!deselected.isEmpty())
            notifyCell(deselected.first().topLeft(), QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

void PaketGridView::paintEvent(QPaintEvent *event)
{
    const int rowCount = rows();
    if (rowCount == 0 || header_->count() == 0)
        return;
    const QRect area = event->rect();
    // rowAt clamps, so a dirty area below the last row ends at the last row.
    const int top = rowAt(area.top());
    const int bottom = rowAt(area.bottom());

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.showDecorationSelected = true;
    QPainter painter(viewport());
    // The scrolled columns first, cut off where the fixed one covers them.
    const int fixed = fixedWidth();
    // The scrolled pass starts no further left than the fixed column's right edge; -1 there means
    // no scrolled column reaches the dirty area.
    const int leftVisual = header_->visualIndexAt(std::max(area.left(), fixed));
    if (leftVisual >= 0 && area.right() >= fixed) {
        int rightVisual = header_->visualIndexAt(area.right());
        // A dirty area past the last column ends the pass at the last column.
        if (rightVisual < 0)
            rightVisual = header_->count() - 1;
        painter.save();
        painter.setClipRect(columnArea(1));
        // Visual 0 is left to the pass below, which paints it unclipped over the scrolled columns.
        paintColumns(painter, option, top, bottom, std::max(leftVisual, 1), rightVisual);
        painter.restore();
    }
    if (area.left() < fixed)
        paintColumns(painter, option, top, bottom, 0, 0);
}

void PaketGridView::paintColumns(QPainter &painter, const QStyleOptionViewItem &option, int top, int bottom, int first,
                                 int last)
{
    // An empty range paints no cells and draws no lines.
    if (first > last)
        return;
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() && current.isValid();
    // Grid lines along the right and bottom edge of every cell painted; none inside a span.
    QList<QLine> lines;
    for (int row = top; row <= bottom; ++row) {
        for (int visual = first; visual <= last; ++visual) {
            const int column = header_->logicalIndex(visual);
            if (header_->isSectionHidden(column))
                continue;
            QModelIndex index = model()->index(row, column, rootIndex());
            // A cell another one spans is painted with it, once.
            const QModelIndex anchor = spanAnchor(index);
            if (anchor != index) {
                // A covered cell whose anchor lies inside the painted range is skipped, since the
                // anchor paints it. An anchor left of the range is painted in its place, so the
                // span still shows.
                if (header_->visualIndex(anchor.column()) >= first)
                    continue;
                index = anchor;
            }
            QStyleOptionViewItem cell = option;
            cell.rect = visualRect(index);
            if (selectionModel() && selectionModel()->isSelected(index))
                cell.state |= QStyle::State_Selected;
            if (focused && index == current)
                cell.state |= QStyle::State_HasFocus;
            // The model's flags can turn an enabled cell disabled, and the palette group follows,
            // so a disabled cell draws in disabled colours.
            if (cell.state & QStyle::State_Enabled) {
                const bool enabled = model()->flags(index) & Qt::ItemIsEnabled;
                if (!enabled)
                    cell.state &= ~QStyle::State_Enabled;
                cell.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
            }
            // The row panel background goes first, then the delegate's text over it.
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, cell, index);
            // The lines lie one pixel past the cell's rectangle, on the pixels visualRect left
            // out, so a span shows no line inside it.
            const QRect edges = cell.rect.adjusted(0, 0, 1, 1);
            lines << QLine(edges.topRight(), edges.bottomRight()) << QLine(edges.bottomLeft(), edges.bottomRight());
        }
    }
    // All the lines are drawn at once in the style's grid line colour, after every cell, so no
    // cell paints over them.
    painter.setPen(QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this))));
    painter.drawLines(lines);
}
