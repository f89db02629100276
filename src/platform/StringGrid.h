#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <vector>

// The cells of a string grid: ColCount x RowCount texts. Row 0 is the fixed row and shows as
// the column headers; the other rows are the view's rows 0 .. RowCount - 2.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject *parent = nullptr);

    void setSize(int columns, int rows);
    int ColCount() const { return columns_; }
    int RowCount() const { return rows_; }
    // Empty for a cell that does not exist.
    const QString &Cell(int column, int row) const;
    // A cell that does not exist is left alone.
    void SetCell(int column, int row, const QString &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool contains(int column, int row) const;

    int columns_ = 0;
    int rows_ = 0;
    std::vector<QString> cells_;
};

// A read-only grid of texts addressed as (column, row), row 0 fixed as the headers; grid
// lines, a range of cells can be selected and columns sized by dragging their header edges.
// A column widens by itself to show each text put into it whole; it never narrows by itself,
// so the widths it was given are the least, and what the user widened stays.
class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);

    void setSize(int columns, int rows) { model_->setSize(columns, rows); }
    void setColWidths(const QList<int> &widths);
    int ColCount() const { return model_->ColCount(); }
    int RowCount() const { return model_->RowCount(); }
    const QString &Cells(int column, int row) const { return model_->Cell(column, row); }
    void SetCell(int column, int row, const QString &text);

    // The current cell, brought into view; row 0 and cells that do not exist are not taken.
    void SetCurrentCell(int column, int row);
    int CurrentCol() const;
    // 0 while no row is current.
    int CurrentRow() const;

private:
    // Widens the column to what the cell's text takes, when it is narrower.
    void fitText(int column, int row);

    StringGridModel *model_;
};
