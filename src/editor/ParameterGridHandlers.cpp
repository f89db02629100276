#include "editor/ParameterGridHandlers.h"

#include "editor/CParam.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "editor/ParameterGridEditors.h"
#include "editor/SpinButton.h"
#include "editor/TablePages.h"
#include "platform/ExceptionGuard.h"
#include "platform/Numbers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QTabWidget>
#include <type_traits>

namespace {

const QString GridPrefix = QStringLiteral("lvQ");
const QString TextEditorPrefix = QStringLiteral("edit");
const QString NumericEditorPrefix = QStringLiteral("medit");
const QString UpDownPrefix = QStringLiteral("ud");
const QString ListEditorPrefix = QStringLiteral("cb");

const QString SetText = QStringLiteral("+");
const QString ClearText = QStringLiteral(" ");
const QString Yes = QStringLiteral("Да");
const QString No = QStringLiteral("Нет");
const QString CaptionSeparator = QStringLiteral(":    ");

// The up-down button's width at the numeric editor's right.
constexpr int UpDownWidth = 16;

// A cell read as a number: a text that is no integer counts as 0.
int32_t cellInteger(const QString &text)
{
    return Numbers::strToIntDef(text, 0);
}

// The list item a cell shows, its held value deciding among items that share its name; -1 for
// a text no item names.
int shownItem(const ParameterGrid &grid, const CParam &param, int row, int column)
{
    return int(param.ShownItem(grid.CellText(row, column), grid.HeldValue(row, column)));
}

// Puts the list item into the cell. A name that stands for another item's value too goes in
// with the item's own value held beside it.
void putItem(ParameterGrid &grid, const CParam &param, int row, int column, int item)
{
    const QString &name = param.ItemNames[item];
    if (param.NeedsHeldValue(item))
        grid.SetPickedItem(row, column, name, param.ItemValues[item]);
    else
        grid.SetCellText(row, column, name);
}

int32_t clampToRange(qint64 value, const CParam &param)
{
    if (value < param.Min)
        value = param.Min;
    if (value > param.Max)
        value = param.Max;
    return int32_t(value);
}

bool isSetText(const QString &text)
{
    return text == SetText || text == QLatin1String("1");
}

bool isClearText(const QString &text)
{
    return text == ClearText || text == QLatin1String("0");
}

bool isEnterOrEsc(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

// The grid an editor belongs to, when that editor is the grid's open one.
ParameterGrid *gridWithOpenEditor(const TMainForm &form, const QObject *editor, const QString &prefix)
{
    auto *grid = pageControl<ParameterGrid>(form, GridPrefix, PageNumberOf(editor, prefix));
    return grid && grid->OpenEditor().editor == editor ? grid : nullptr;
}

// The grid of the page the user is on.
ParameterGrid *activeGrid(const TMainForm &form)
{
    return pageControl<ParameterGrid>(form, GridPrefix, form.ActivePageNumber);
}

// Ticks a clear yes/no cell, or clears a ticked one, and tells which in the status bar; an
// empty cell counts as clear when `emptyIsClear`.
void flipYesNo(TMainForm &form, ParameterGrid *grid, const QString &cell, bool emptyIsClear)
{
    if (isSetText(cell)) {
        grid->SetCellText(form.SelRow, form.SelColumn, ClearText);
        form.SetStatusText(No);
    } else if (isClearText(cell) || (emptyIsClear && cell.isEmpty())) {
        grid->SetCellText(form.SelRow, form.SelColumn, SetText);
        form.SetStatusText(Yes);
    }
}

// Commits a grid's open editor as its focus loss would.
void commitEditorOf(TMainForm &form, ParameterGrid *grid)
{
    QWidget *editor = grid->OpenEditor().editor;
    if (!editor)
        return;
    const QString name = editor->objectName();
    if (name.startsWith(NumericEditorPrefix))
        form.meditExit(editor);
    else if (name.startsWith(TextEditorPrefix))
        form.editExit(editor);
    else if (name.startsWith(ListEditorPrefix))
        form.cbExit(editor);
}

// Shows an editor over the current cell; it writes into that cell until it closes.
void openEditor(ParameterGrid *grid, QWidget *editor, int row, int column, const QRect &at)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    grid->SetOpenEditor(editor, row, column, line ? line->text() : QString());
    editor->setGeometry(at);
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
    // As a platform edit taking the focus: what the user types replaces the value shown.
    if (line)
        line->selectAll();
}

// Whether the user changed the open editor's text.
bool isTouched(const QLineEdit *editor, const ParameterGrid::EditorCell &cell)
{
    return editor->text() != cell.untouched;
}

auto guarded(auto handler)
{
    return [handler](auto &&...) { ExceptionGuard::run(handler); };
}

// The cell editors are made when the user first edits a cell of the grid, and bound at once.
void makeCellEditors(TMainForm &form, ParameterGrid *grid)
{
    if (ParameterGridEditors::made(grid))
        return;
    const ParameterGridEditors::Editors editors =
        ParameterGridEditors::create(grid, PageNumberOf(grid, GridPrefix).toInt());
    const auto bindEditor = [&](auto *editor, auto exitHandler, auto keyHandler) {
        using Editor = std::remove_pointer_t<decltype(editor)>;
        QObject::connect(editor, &Editor::Exit, &form,
                         guarded([&form, editor, exitHandler] { (form.*exitHandler)(editor); }));
        QObject::connect(editor, &Editor::KeyDown, &form, [&form, editor, keyHandler](int key) {
            ExceptionGuard::run([&] { (form.*keyHandler)(editor, key); });
        });
    };
    bindEditor(editors.text, &TMainForm::editExit, &TMainForm::editKeyDown);
    bindEditor(editors.numeric, &TMainForm::meditExit, &TMainForm::meditKeyDown);
    CellComboBox *list = editors.list;
    bindEditor(list, &TMainForm::cbExit, &TMainForm::cbKeyDown);
    QObject::connect(list, &QComboBox::activated, &form, guarded([&form, list] { form.cbChange(list); }));
    SpinButton *upDown = editors.upDown;
    QObject::connect(upDown, &SpinButton::upClicked, &form, guarded([&form, upDown] { form.udOnUpClick(upDown); }));
    QObject::connect(upDown, &SpinButton::downClicked, &form, guarded([&form, upDown] { form.udOnDownClick(upDown); }));
}

} // namespace

void BindGridHandlers(TMainForm &form, ParameterGrid *grid)
{
    QObject::connect(grid, &ParameterGrid::MouseDown, &form,
                     [&form, grid](const QPoint &at) { ExceptionGuard::run([&] { form.lvQMouseDown(grid, at); }); });
    QObject::connect(grid, &ParameterGrid::KeyDown, &form, [&form, grid](int key, Qt::KeyboardModifiers modifiers) {
        ExceptionGuard::run([&] { form.lvQKeyDown(grid, key, modifiers); });
    });
    QObject::connect(grid, &ParameterGrid::DblClick, &form, guarded([&form, grid] { form.lvQDblClick(grid); }));
    // Scrolling either way moves the cells from under an open editor: it commits and closes.
    QObject::connect(grid, &ParameterGrid::Scrolled, &form, guarded([&form, grid] { commitEditorOf(form, grid); }));
}

void TMainForm::lvQMouseDown(ParameterGrid *grid, const QPoint &screenPosition)
{
    const bool wasKeyboard = KeyboardNav;
    KeyboardNav = false;
    lvQSelectItem(grid, screenPosition);
    if (wasKeyboard)
        grid->viewport()->update();
}

void TMainForm::lvQSelectItem(ParameterGrid *grid, const QPoint &mouseScreenPosition)
{
    if (!KeyboardNav) {
        // The cell under the mouse; a point outside every row or column leaves the cell as it is.
        const int row = grid->rowAt(mouseScreenPosition.y() - GridYToScreen(0));
        const int column = grid->columnAt(mouseScreenPosition.x() - GridXToScreen(0));
        if (row >= 0 && column >= 0) {
            grid->RepaintCell(SelRow, SelColumn);
            SelRow = row;
            SelColumn = column;
            grid->RepaintCell(SelRow, SelColumn);
        }
    }
    if (SelColumn == -1 && SelRow == -1)
        grid->viewport()->update();
    if (SelRow < 0 || SelColumn <= 0) {
        SetStatusText(QString());
        return;
    }
    SelColumnValue = cellInteger(grid->CellText(0, SelColumn));
    const CParam *param = grid->RowParam(SelRow);
    const QString cell = grid->CellText(SelRow, SelColumn);
    const QString caption = grid->RowCaption(SelRow) + CaptionSeparator;
    QString status;
    switch (param ? param->Kind : CParam::NoKind) {
    case CParam::TextKind:
    case CParam::ListKind:
    case CParam::NumericKind:
        status = caption + cell;
        break;
    case CParam::BooleanKind:
        status = caption + (isSetText(cell) ? Yes : No);
        break;
    default:
        break;
    }
    SetStatusText(status);
}

void TMainForm::lvQKeyDown(ParameterGrid *grid, int key, Qt::KeyboardModifiers modifiers)
{
    const int rows = grid->RowCount();
    if (rows == 0)
        return;
    const int oldRow = SelRow;
    const int oldColumn = SelColumn;
    switch (key) {
    case Qt::Key_Down:
        if (SelRow < rows - 1)
            ++SelRow;
        break;
    case Qt::Key_Up:
        if (SelRow > 0)
            --SelRow;
        break;
    case Qt::Key_Right:
        if (SelColumn < grid->ColumnCount())
            ++SelColumn;
        break;
    case Qt::Key_Left:
        if (SelColumn > 1)
            --SelColumn;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        lvQDblClick(grid);
        return;
    case Qt::Key_Space:
        EditCell(grid, modifiers.testFlag(Qt::ShiftModifier));
        return;
    default:
        return;
    }
    KeyboardNav = true;
    grid->RepaintCell(oldRow, oldColumn);
    grid->RepaintCell(SelRow, SelColumn);
    if (SelRow >= 0)
        grid->scrollTo(grid->model()->index(SelRow, qMax(SelColumn, 0)));
    lvQSelectItem(grid, QPoint());
}

void TMainForm::CalcCellRect()
{
    auto *grid = activeGrid(*this);
    if (!grid)
        return;
    if (SelColumn < 0 || SelRow < 0) {
        std::fill(std::begin(CellRect), std::end(CellRect), 0);
        return;
    }
    if (SelColumn > grid->ColumnCount() || SelRow >= grid->RowCount())
        return;
    CellRect[0] = grid->columnViewportPosition(SelColumn);
    CellRect[1] = grid->rowViewportPosition(SelRow);
    CellRect[2] = grid->columnWidth(SelColumn) - 1;
    CellRect[3] = grid->rowHeight(SelRow) - 1;
}

int TMainForm::GridXToScreen(int x) const
{
    auto *grid = activeGrid(*this);
    return grid ? grid->viewport()->mapToGlobal(QPoint(x, 0)).x() : x;
}

int TMainForm::GridYToScreen(int y) const
{
    auto *grid = activeGrid(*this);
    return grid ? grid->viewport()->mapToGlobal(QPoint(0, y)).y() : y;
}

void TMainForm::lvQDblClick(ParameterGrid *grid)
{
    if (SelColumn < 1 || SelRow < 0)
        return;
    CalcCellRect();
    const CParam *param = grid->RowParam(SelRow);
    if (!param)
        return;
    const QString number = PageNumberOf(grid, GridPrefix);
    const QString cell = grid->CellText(SelRow, SelColumn);
    const int left = CellRect[0];
    const int top = CellRect[1];
    const int width = CellRect[2];
    const int height = CellRect[3];
    if (param->Kind == CParam::TextKind || param->Kind == CParam::NumericKind || param->Kind == CParam::ListKind)
        makeCellEditors(*this, grid);
    switch (param->Kind) {
    case CParam::TextKind:
        if (auto *editor = pageControl<QLineEdit>(*this, TextEditorPrefix, number)) {
            commitEditorOf(*this, grid);
            editor->setText(cell);
            openEditor(grid, editor, SelRow, SelColumn, QRect(left, top, width, height));
        }
        break;
    case CParam::NumericKind:
        if (auto *editor = pageControl<QLineEdit>(*this, NumericEditorPrefix, number)) {
            commitEditorOf(*this, grid);
            // The cell's own text, whatever it holds: a number beyond the range, none at all.
            editor->setText(cell);
            // As many digits as the maximum's decimal text has characters.
            ParameterGridEditors::limitDigits(editor, int(QString::number(param->Max).size()));
            openEditor(grid, editor, SelRow, SelColumn, QRect(left, top, width - UpDownWidth, height));
            if (auto *upDown = pageControl<QWidget>(*this, UpDownPrefix, number)) {
                upDown->setGeometry(left + width - UpDownWidth, top, UpDownWidth, height);
                upDown->show();
                upDown->raise();
            }
        }
        break;
    case CParam::ListKind: {
        // The first row of a multi-column table holds the column addresses: not chosen from a list.
        if (grid->ColumnCount() > 1 && SelRow == 0)
            break;
        auto *editor = pageControl<QComboBox>(*this, ListEditorPrefix, number);
        if (!editor)
            break;
        commitEditorOf(*this, grid);
        editor->clear();
        editor->addItems(param->ItemNames);
        editor->setCurrentIndex(shownItem(*grid, *param, SelRow, SelColumn));
        // A value no item names shows as it is.
        editor->setPlaceholderText(cell);
        const QFontMetrics metrics(editor->font());
        int widest = 0;
        for (const QString &name : param->ItemNames)
            widest = qMax(widest, metrics.horizontalAdvance(name));
        editor->setMaxVisibleItems(qMax(1, int(param->ItemValues.size())));
        openEditor(grid, editor, SelRow, SelColumn, QRect(left, top, qMax(width, widest + 4), height));
        editor->showPopup();
        break;
    }
    case CParam::BooleanKind:
        flipYesNo(*this, grid, cell, true);
        break;
    default:
        break;
    }
}

void TMainForm::EditCell(ParameterGrid *grid, bool down)
{
    if (SelColumn < 1 || SelRow < 0)
        return;
    CalcCellRect();
    const CParam *param = grid->RowParam(SelRow);
    if (!param)
        return;
    const QString cell = grid->CellText(SelRow, SelColumn);
    QString changed;
    switch (param->Kind) {
    case CParam::TextKind:
        lvQDblClick(grid);
        return;
    case CParam::NumericKind: {
        // Only the bound in the direction of the step applies: a value beyond the other bound
        // (from a file) steps back one at a time.
        qint64 value = cellInteger(cell);
        if (down) {
            if (--value < param->Min)
                value = param->Min;
        } else if (++value > param->Max) {
            value = param->Max;
        }
        changed = QString::number(value);
        break;
    }
    case CParam::ListKind: {
        const int count = int(param->ItemNames.size());
        if (count == 0)
            return;
        int index = shownItem(*grid, *param, SelRow, SelColumn);
        index = down ? (index - 1 < 0 ? count - 1 : index - 1) : (index + 1 > count - 1 ? 0 : index + 1);
        putItem(*grid, *param, SelRow, SelColumn, index);
        SetStatusText(param->ItemNames[index]);
        return;
    }
    case CParam::BooleanKind:
        flipYesNo(*this, grid, cell, false);
        return;
    default:
        return;
    }
    grid->SetCellText(SelRow, SelColumn, changed);
    SetStatusText(changed);
}

void TMainForm::editExit(QObject *sender)
{
    auto *editor = qobject_cast<QLineEdit *>(sender);
    ParameterGrid *grid = gridWithOpenEditor(*this, sender, TextEditorPrefix);
    if (!editor || !grid)
        return;
    // Forgotten before it hides, so the focus loss that hiding brings finds nothing open.
    const ParameterGrid::EditorCell cell = grid->TakeOpenEditor();
    if (isTouched(editor, cell))
        grid->SetCellText(cell.row, cell.column, editor->text());
    editor->hide();
}

void TMainForm::editKeyDown(QObject *sender, int key)
{
    ParameterGrid *grid = gridWithOpenEditor(*this, sender, TextEditorPrefix);
    if (!grid || !isEnterOrEsc(key))
        return;
    // Esc too keeps what was typed: hiding the editor is its focus loss.
    editExit(sender);
    grid->setFocus(Qt::OtherFocusReason);
}

void TMainForm::meditExit(QObject *sender)
{
    auto *editor = qobject_cast<QLineEdit *>(sender);
    ParameterGrid *grid = gridWithOpenEditor(*this, sender, NumericEditorPrefix);
    if (!editor || !grid)
        return;
    const ParameterGrid::EditorCell cell = grid->TakeOpenEditor();
    // Only what the user typed is brought into the range: a value beyond it that the cell got
    // from the device or a file stays as it came, and is saved and written so.
    if (const CParam *param = grid->RowParam(cell.row); param && isTouched(editor, cell)) {
        const int32_t value = clampToRange(cellInteger(QString(editor->text()).remove(u' ')), *param);
        grid->SetCellText(cell.row, cell.column, QString::number(value));
    }
    editor->hide();
    if (auto *upDown = pageControl<QWidget>(*this, UpDownPrefix, PageNumberOf(sender, NumericEditorPrefix)))
        upDown->hide();
}

void TMainForm::meditKeyDown(QObject *sender, int key)
{
    auto *editor = qobject_cast<QLineEdit *>(sender);
    ParameterGrid *grid = gridWithOpenEditor(*this, sender, NumericEditorPrefix);
    if (!editor || !grid || !isEnterOrEsc(key))
        return;
    const ParameterGrid::EditorCell &cell = grid->OpenEditor();
    if (!isTouched(editor, cell))
        SetStatusText(grid->CellText(cell.row, cell.column));
    else if (const CParam *param = grid->RowParam(cell.row))
        SetStatusText(QString::number(clampToRange(cellInteger(editor->text()), *param)));
    // Esc too keeps the value: hiding the editor is its focus loss.
    meditExit(sender);
    grid->setFocus(Qt::OtherFocusReason);
}

namespace {

void stepNumericEditor(TMainForm &form, QObject *upDown, int step)
{
    const QString number = PageNumberOf(upDown, UpDownPrefix);
    auto *editor = pageControl<QLineEdit>(form, NumericEditorPrefix, number);
    ParameterGrid *grid = editor ? gridWithOpenEditor(form, editor, NumericEditorPrefix) : nullptr;
    const CParam *param = grid ? grid->RowParam(grid->OpenEditor().row) : nullptr;
    if (!param)
        return;
    const QString value = QString::number(clampToRange(qint64(cellInteger(editor->text())) + step, *param));
    editor->setText(value);
    const int row = grid->OpenEditor().row;
    const int column = grid->OpenEditor().column;
    grid->SetCellText(row, column, value);
    // The cell has the step already.
    grid->SetOpenEditor(editor, row, column, value);
}

} // namespace

void TMainForm::udOnUpClick(QObject *sender)
{
    stepNumericEditor(*this, sender, 1);
}

void TMainForm::udOnDownClick(QObject *sender)
{
    stepNumericEditor(*this, sender, -1);
}

void TMainForm::cbChange(QObject *sender)
{
    auto *editor = qobject_cast<QComboBox *>(sender);
    ParameterGrid *grid = gridWithOpenEditor(*this, sender, ListEditorPrefix);
    if (!editor || !grid || editor->currentIndex() < 0)
        return;
    SetStatusText(editor->currentText());
    const ParameterGrid::EditorCell &cell = grid->OpenEditor();
    const CParam *param = grid->RowParam(cell.row);
    if (param && editor->currentIndex() < param->ItemNames.size())
        putItem(*grid, *param, cell.row, cell.column, editor->currentIndex());
    else
        grid->SetCellText(cell.row, cell.column, editor->currentText());
}

void TMainForm::cbExit(QObject *sender)
{
    auto *editor = qobject_cast<QComboBox *>(sender);
    ParameterGrid *grid = gridWithOpenEditor(*this, sender, ListEditorPrefix);
    if (!editor || !grid)
        return;
    grid->TakeOpenEditor();
    editor->hidePopup();
    editor->hide();
}

void TMainForm::cbKeyDown(QObject *sender, int key)
{
    ParameterGrid *grid = gridWithOpenEditor(*this, sender, ListEditorPrefix);
    if (!grid || key != Qt::Key_Escape)
        return;
    cbExit(sender);
    grid->setFocus(Qt::OtherFocusReason);
}

void TMainForm::CommitOpenEditor()
{
    for (int32_t page : std::as_const(PageNumbers))
        if (auto *grid = pageControl<ParameterGrid>(*this, GridPrefix, page))
            commitEditorOf(*this, grid);
    // A spin edit takes a typed value out of its range only when it loses the focus.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(QApplication::focusWidget());
        spin && PageControl->isAncestorOf(spin))
        spin->interpretText();
}
