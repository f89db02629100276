#pragma once

#include <QAbstractItemView>
#include <QAccessible>
#include <QStyleOptionViewItem>

class QHeaderView;

// The monitor's grid view: the column titles in a header above, then the model's rows, all of
// one height, with grid lines between the cells. A row's place is its number times the row
// height, so the view keeps nothing per row: a batch of new rows costs what its own rows cost
// however many came before (a table view keeps and lays out a header section per row, which
// over a capture of millions of rows stalls the window at every batch).
//
// The first column is fixed, as a grid's fixed column is: it stays in place when the rest is
// scrolled across, and widens to show the newest row's number whole.
//
// A cell the model spans across columns (QAbstractItemModel::span) takes their place: it is
// painted, hit and placed as one cell, and those it covers are not painted.
//
// It scrolls by whole rows down and by pixels across; cells are selected as one range,
// edited by the model's delegate, and moved between with the keys as in a table. Assistive
// technology sees it as a table (PaketGridAccessible).
class PaketGridView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit PaketGridView(QWidget *parent = nullptr);
    ~PaketGridView() override;

    QHeaderView *horizontalHeader() const { return header_; }
    int rowHeight() const { return rowHeight_; }
    void setRowHeight(int height);
    int columnWidth(int column) const;
    // For the fixed column the narrowest it gets: it widens as the numbers grow.
    void setColumnWidth(int column, int width);
    // The place of a column's left edge across the viewport: the fixed one's stays at 0.
    int columnViewportPosition(int column) const;
    // The column shown at a place across the viewport, the fixed one over those scrolled under
    // it; -1 right of the last.
    int columnShownAt(int x) const;
    // Whether a column, or a cell, shows whole or in part in the viewport: a scrolled one only
    // where the fixed column does not cover it.
    bool isColumnShown(int column) const;
    bool isIndexShown(const QModelIndex &index) const;

    void setModel(QAbstractItemModel *model) override;
    void reset() override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    int rows() const;
    int firstRow() const;
    // Rows the viewport shows whole; at least one.
    int wholeRows() const;
    // The row at a height in the viewport, held within the rows there are.
    int rowAt(int y) const;
    // The column at a place across the viewport, held within the columns there are.
    int columnAt(int x) const;
    // The viewport's strip of rows from `top` to `bottom`, cut to what it shows.
    QRect rowsRect(int top, int bottom) const;
    // The last column a cell takes: more than its own where the model spans it across.
    int spanEnd(const QModelIndex &index) const;
    // The cell that takes the place of `index`: the one whose span covers it, or itself.
    QModelIndex spanAnchor(const QModelIndex &index) const;
    // The width the fixed column covers at the viewport's left edge.
    int fixedWidth() const;
    // The part of the viewport where a column can show: the scrolled ones right of the fixed one.
    QRect columnArea(int column) const;
    // Cells and grid lines of the rows `top` to `bottom` in the columns placed `first` to `last`.
    void paintColumns(QPainter &painter, const QStyleOptionViewItem &option, int top, int bottom, int first, int last);
    // Widens the fixed column to the newest rows' numbers, or back to its set width.
    void fitFixedColumn();
    // Tells assistive technology of a cell's event.
    void notifyCell(const QModelIndex &index, QAccessible::Event event);

    QHeaderView *header_ = nullptr;
    int rowHeight_ = 18;
    int fixedColumnWidth_ = 0;
    bool layingOut_ = false;
};
