#pragma once

#include "editor/CParam.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One value cell of a parameter grid: the text as the user sees it and its image. Only the
// not-read image means anything: the value was not received and the cell shows the default.
struct GridCell {
    static constexpr int NoImage = -1;
    static constexpr int NotRead = -555;

    QString text;
    int image = NoImage;
    // The value the cell was built from, as the device or the file holds it, and the text it
    // was shown as. The shown text is the value wrapped into the parameter's range or named by
    // an item, which cannot always be turned back into the value: while the cell still shows
    // that text the user has not changed it, and it is kept and sent as held.
    std::optional<QString> held;
    QString heldShownAs;
    // The held value is the list item the user picked, not one read or opened: no default
    // standing in for a value never read.
    bool heldPicked = false;
};

// One row: the parameter's name, its binding and one cell per value column.
struct GridRow {
    QString caption;
    std::shared_ptr<CParam> param;
    std::vector<GridCell> cells;
};

// The cells of a parameter grid. Column 0 is the caption column, columns 1 .. C the value
// columns, so a column number here is the one TMainForm::SelColumn holds.
class ParameterGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The cell's image (an int) under this role.
    static constexpr int ImageRole = Qt::UserRole + 1;

    ParameterGridModel(int valueColumns, QObject *parent = nullptr);

    void setRows(std::vector<GridRow> rows);
    int valueColumns() const { return valueColumns_; }
    // Null when out of range (row 0-based, column 1 .. C).
    const GridRow *row(int row) const;
    const GridCell *cell(int row, int column) const;
    // False when there is no such cell. The cell's image stays as it was: an edited cell
    // that was not read keeps its mark until the pages are built again.
    bool setCellText(int row, int column, const QString &text);
    // The list item the user picked where another item has the same name: the name alone would
    // be taken for the first item of it, so the cell holds the item's value as well.
    bool setPickedItem(int row, int column, const QString &name, const QString &value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int valueColumns_;
    std::vector<GridRow> rows_;
};

// Draws the grid's cells: alternating row shades, the caption column as a raised button,
// grid lines below and right of each value cell, a frame and grey text for a cell not read,
// the current cell in light blue, and a value only when it fits its column.
class ParameterGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Tells whether (row, column) is the current cell.
    using CurrentCell = std::function<bool(int row, int column)>;

    explicit ParameterGridDelegate(QObject *parent = nullptr);
    void setCurrentCell(CurrentCell currentCell) { currentCell_ = std::move(currentCell); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Cells repeat few texts, and laying a text out is most of a cell's drawing: texts are laid
    // out once and kept, up to a bound, for every grid, and for the grids of pages built later.
    static constexpr qsizetype MaxLaidOutTexts = 4096;
    static const QStaticText &laidOut(const QString &text, const QFont &font);

    CurrentCell currentCell_;
};

// The parameter grid lvQ<N> of a parameter page: one row per parameter, one column per
// table column. The cell texts are the configuration as the user sees it; the .DEV writer,
// the device write and the Word export read them back with these accessors.
//
// The grid keeps no current cell of its own: the main window's handlers keep it and move it on
// the signals below. Its own row selection and current index are never shown.
class ParameterGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int CaptionColumnWidth = 200;

    // A cell editor shown over a cell, and the cell it writes into: the cell it was opened on,
    // whichever cell is current when it closes. The cell stands for the editor's text as long as
    // that is `untouched` (the text it opened with, or a step of its arrows put there): closed so,
    // the editor leaves the cell as it is, even holding a value the editor would not take typed.
    struct EditorCell {
        QPointer<QWidget> editor;
        int row = -1;
        int column = -1;
        QString untouched;
    };

    // `valueColumns` columns of `columnWidth` pixels each after the caption column.
    ParameterGrid(int valueColumns, int columnWidth, QWidget *parent = nullptr);
    ~ParameterGrid() override;

    ParameterGridModel *gridModel() const { return model_; }
    // Replaces every row; the column widths stay.
    void SetRows(std::vector<GridRow> rows);
    ParameterGridDelegate *gridDelegate() const { return delegate_; }

    int RowCount() const { return model_->rowCount(); }
    // The number of value columns C (the caption column not counted).
    int ColumnCount() const { return model_->valueColumns(); }
    // Columns are numbered 1 .. C; an absent cell gives an empty text and no image.
    QString CellText(int row, int column) const;
    int CellImage(int row, int column) const;
    bool IsNotRead(int row, int column) const { return CellImage(row, column) == GridCell::NotRead; }
    // The value the cell was built from, while the cell still shows what it showed then; none
    // once the user has changed it (its text is then the value) or for a cell built without one.
    std::optional<QString> HeldValue(int row, int column) const;
    bool SetCellText(int row, int column, const QString &text) { return model_->setCellText(row, column, text); }
    bool SetPickedItem(int row, int column, const QString &name, const QString &value)
    {
        return model_->setPickedItem(row, column, name, value);
    }
    // A cell whose held value the user picked, not one read or opened.
    bool IsHeldPicked(int row, int column) const;
    QString RowCaption(int row) const;
    // The row's binding; null for a row that does not exist.
    CParam *RowParam(int row) const;

    // Column 0 only grows: a caption at least as wide as it makes it the caption's width
    // plus 10.
    void FitCaptionColumn(int captionWidth);
    // Fits column 0 to every row's caption in turn, measured in `font`, when the grid is first
    // shown: the grid of a page the user never opens measures nothing.
    void FitCaptionsWhenShown(const QFont &font);
    int captionColumnWidth() const;

    // Repaints one cell (a row and a column 0 .. C), nothing for a cell that does not exist.
    void RepaintCell(int row, int column);

    const EditorCell &OpenEditor() const { return openEditor_; }
    void SetOpenEditor(QWidget *editor, int row, int column, const QString &untouched = {});
    // Forgets the open editor and tells which it was.
    EditorCell TakeOpenEditor();

signals:
    // A mouse button went down (or a second time, for a double click) at a screen position.
    void MouseDown(const QPoint &screenPosition);
    void DblClick();
    // An arrow key, Enter or Space; every other key is the view's own.
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The contents moved, either way.
    void Scrolled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;

private:
    ParameterGridModel *model_;
    ParameterGridDelegate *delegate_;
    int captionWidth_ = CaptionColumnWidth;
    std::optional<QFont> captionFont_; // the captions are still to be measured in it
    void fitCaptions();
    EditorCell openEditor_;
};
