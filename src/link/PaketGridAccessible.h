#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <deque>
#include <memory>

class PaketGridView;

// What assistive technology sees of the monitor's grid: a table of the model's rows and columns
// with the column titles as its header cells, the cells' texts, the current cell and the
// selection. The grid keeps nothing per row, and neither does this: a cell is made when asked
// for and kept among a bounded number of the last ones asked for, so a reader walking a capture
// of millions of rows holds no more than that.
//
// A cell that gives way to newer ones is not deleted at once: the reader that asked for the
// newer ones may hold it (the bridge asks a cell for its column title, then reads the cell on),
// so it goes when the event loop next runs, once no call is under way.
//
// Children are numbered as in Qt's own tables: the titles first, then row by row. The grid's
// model is the one it has when a reader first asks.
class PaketGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit PaketGridAccessible(PaketGridView *view);
    ~PaketGridAccessible() override;

    // Makes every PaketGridView appear as such a table; once is enough.
    static void install();
    // The child number of a cell, or -1 past what an int can number.
    static int childIndex(const QModelIndex &index);

    // Cells kept at most; the oldest give way. As many again may wait for the event loop to
    // delete them: a reader asking for more than that in one go loses the earliest.
    static constexpr int MaxCells = 1024;
    // Cells a selection lists at most: a whole capture selected is counted, not listed.
    static constexpr int MaxListedCells = 256;

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    PaketGridView *view() const;
    // The cell at a row and column; row -1 is the column titles.
    QAccessibleInterface *cell(int row, int column) const;
    // Drops the kept cells of the rows from `firstRow` down; all of them for -1.
    void forgetCells(int firstRow);
    // Takes the oldest kept cell out of use; it is deleted when the event loop runs.
    void retireOldest() const;
    // Deletes the `count` cells taken out of use first.
    void deleteRetired(qsizetype count) const;
    // Selects or unselects a strip of the grid, as the grid's selection mode allows.
    bool selectStrip(int row, int column, QItemSelectionModel::SelectionFlags command);

    static qint64 cellKey(int row, int column) { return (qint64(row) + 1) << 8 | column; }

    mutable QHash<qint64, QAccessible::Id> cells_;
    mutable std::deque<qint64> made_;             // the kept cells' keys, the oldest first
    mutable std::deque<QAccessible::Id> retired_; // cells out of use, still registered
    std::unique_ptr<QObject> deleter_;            // receives the deletion of retired cells
    QList<QMetaObject::Connection> watches_;
};
