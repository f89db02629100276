#pragma once

#include <QAbstractItemView>

class QHeaderView;

// The monitor's grid view: the column titles in a header above, then the model's rows, all of
// one height, with grid lines between the cells. A row's place is its number times the row
// height, so the view keeps nothing per row: a batch of new rows costs what its own rows cost
// however many came before (a table view keeps and lays out a header section per row, which
// over a capture of millions of rows stalls the window at every batch).
//
// It scrolls by whole rows down and by pixels across; cells are selected as one range,
// edited by the model's delegate, and moved between with the keys as in a table.
class PaketGridView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit PaketGridView(QWidget *parent = nullptr);

    QHeaderView *horizontalHeader() const { return header_; }
    int rowHeight() const { return rowHeight_; }
    void setRowHeight(int height);
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    void setModel(QAbstractItemModel *model) override;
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
    void paintEvent(QPaintEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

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

    QHeaderView *header_ = nullptr;
    int rowHeight_ = 18;
    bool layingOut_ = false;
};
