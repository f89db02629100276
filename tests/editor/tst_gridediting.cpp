/*
 * Drives a built main form with simulated keys and mouse clicks to check how its parameter grid
 * moves the current cell, steps values with Space, and opens, commits and closes its text, numeric
 * and list editors. GridForm builds a device tree with the PageTrees helpers, turns it into pages,
 * shows the window and finds each control by a name prefix plus the page's number. Each test slot
 * creates its own GridForm, so no selection, status or editor carries from one test to the next.
 * Data-driven slots pair a _data function that fills QTest columns with a body that fetches them
 * by the same names. Focus and dropped lists arrive through the event loop, so many checks first
 * wait for an active window and then poll with QTRY_VERIFY.
 */
#include "PageTrees.h"

#include "editor/CParam.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "editor/SpinButton.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace PageTrees;

namespace {

// Rows of the grid, one of each kind.
enum Row { AddressRow, TextRow, ListRow, BooleanRow, NumberRow, SystemRow, OtherRow };

// A shown main window with two pages: a three-column table with a row of each kind (the first
// holds the column addresses), and a one-column table.
struct GridForm {
    // Declared before device and form because members initialise in declaration order and device's
    // initialiser already writes into tree; moving it below would hand an unconstructed tree to
    // PageTrees::device.
    TreeNodes tree;
    TreeNode *device = PageTrees::device(tree, QStringLiteral("Прибор"));
    TMainForm form;
    // Stays null until the constructor has built the pages, because the lookup needs the page
    // numbers that BuildPages fills in.
    ParameterGrid *grid = nullptr;

    // The default width keeps every column small. textEditorCommits passes 300, so the three value
    // columns are wider than the 500-pixel window it resizes to, and the horizontal scroll bar has
    // a range to move through.
    explicit GridForm(int columnWidth = 60)
    {
        // The row order that follows matches the Row enum: address, text, list, boolean, number,
        // system, other. The first row gets the column addresses 01 to 03.
        TreeNode *values =
            table(tree, device, QStringLiteral("Зоны"), QStringLiteral("table"), 3, {"01", "02", "03"}, columnWidth);
        // Has a range but no value. keyboardMoves expects the status on this row to name the
        // column instead, for example "Адрес:    2" in column 2.
        parameter(tree, values, QStringLiteral("Адрес"), QStringLiteral("числовой"), {}, {0, 255});
        parameter(tree, values, QStringLiteral("Текст"), QStringLiteral("текстовый"), QStringLiteral("abc"));
        // The value "2" is the value of item B, so keyboardMoves and mouseTakesTheCell expect B in
        // the status, and the list editor opens on B.
        TreeNode *list =
            parameter(tree, values, QStringLiteral("Режим"), QStringLiteral("список"), QStringLiteral("2"));
        item(tree, list, QStringLiteral("A"), QStringLiteral("1"));
        item(tree, list, QStringLiteral("B"), QStringLiteral("2"));
        item(tree, list, QStringLiteral("C"), QStringLiteral("3"));
        parameter(tree, values, QStringLiteral("Вкл"), QStringLiteral("логический"), QStringLiteral("+"));
        // The range 1 to 255 is what the number tests lean on: "0" or nothing commits as 1, typing
        // over 65535 with 9999 commits as 255, and "255" has three characters, so the numeric
        // editor takes three digits.
        parameter(tree, values, QStringLiteral("Число"), QStringLiteral("числовой"), QStringLiteral("5"), {1, 255});
        // A system row. keyboardMoves expects no status on it, and quickChange expects Space to
        // leave its cell alone.
        parameter(tree, values, QStringLiteral("Сис"), QStringLiteral("sys"), {}, {0, 255});
        // Only the case of its kind differs from the system row. quickChange still treats it as a
        // row of no kind and expects the cell to stay at "7".
        parameter(tree, values, QStringLiteral("Иное"), QStringLiteral("SYS"), QStringLiteral("7"));
        // A second, one-column table, so the form has a page at index 1 that the page-switch tests
        // can move to.
        TreeNode *other = table(tree, device, QStringLiteral("Общие"), QStringLiteral("table"));
        parameter(tree, other, QStringLiteral("Имя"), QStringLiteral("текстовый"), QStringLiteral("x"));

        // Must run before any control lookup, since the names and PageNumbers only exist once the
        // pages are built.
        form.BuildPages(device, nullptr, false);
        // Starts with no current cell. keyboardMoves' rows that begin at -1 rely on this when they
        // pass -1 themselves.
        form.SelRow = -1;
        form.SelColumn = -1;
        // Large enough that all seven rows show, with space left below the last one for the click
        // in mouseTakesTheCell.
        form.resize(700, 500);
        form.show();
        // Key clicks sent to the grid and its editors reach them only while the form is the active
        // window.
        QApplication::setActiveWindow(&form);
        grid = control<ParameterGrid>(QStringLiteral("lvQ"));
    }

    // Joins the prefix with the number of the given page and searches PageControl; qobject_cast
    // turns a missing control or one of another type into null. If the first page's number is 1,
    // prefix "cb" gives "cb1", the name listInTheFirstRow spells out.
    template <class T = QWidget> T *control(const QString &prefix, int page = 0) const
    {
        return qobject_cast<T *>(
            form.FindControlByName(prefix + QString::number(form.PageNumbers[page]), form.PageControl, 3));
    }
    // These four return the controls of the first page whether they are shown or not; tests check
    // isVisible or isHidden themselves.
    QLineEdit *textEditor() const { return control<QLineEdit>(QStringLiteral("edit")); }
    QLineEdit *numericEditor() const { return control<QLineEdit>(QStringLiteral("medit")); }
    QComboBox *listEditor() const { return control<QComboBox>(QStringLiteral("cb")); }
    SpinButton *upDown() const { return control<SpinButton>(QStringLiteral("ud")); }

    // Takes the centre of the cell's visual rectangle, which is in viewport coordinates, so the
    // mouse helpers send their events to the viewport and not to the grid.
    QPoint centreOf(int row, int column) const { return grid->visualRect(grid->model()->index(row, column)).center(); }
    void doubleClick(int row, int column) const
    {
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centreOf(row, column));
    }
    void click(int row, int column) const
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(row, column));
    }
    // Puts `text` into a cell, clicks it and opens its editor with Enter.
    void openOn(int row, int column, const QString &text)
    {
        // Writes the text first, so the editor opens on it; the click makes the cell current and
        // Enter opens the editor for that cell.
        grid->SetCellText(row, column, text);
        click(row, column);
        QTest::keyClick(grid, Qt::Key_Return);
    }
    // Writes the form's fields directly, so no status text or SelColumnValue is updated, as a key
    // or click would do.
    void setCurrent(int row, int column)
    {
        form.SelRow = row;
        form.SelColumn = column;
    }
    QString cell(int row, int column) const { return grid->CellText(row, column); }
};

// Turns the key names used in keyboardMoves_data into key codes. "Enter" sends Return, and an
// unknown name yields 0, the default of QHash::value.
int keyOf(const QString &name)
{
    static const QHash<QString, int> keys{{"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},
                                          {"Left", Qt::Key_Left},   {"Right", Qt::Key_Right},
                                          {"Space", Qt::Key_Space}, {"Enter", Qt::Key_Return}};
    return keys.value(name);
}

} // namespace

// The parameter grid's current cell, its quick change and its four cell editors.
class GridEditingTest : public QObject {
    Q_OBJECT
    ProgramFolder folder;

private slots:

    // Each row starts from a current cell (-1 for none), presses the listed keys, and states the
    // cell, status and column value expected after them. For "to the first cell", Down leaves no
    // row and lands on row 0, the first Right reaches caption column 0, and the second reaches
    // column 1, whose address status reads "Адрес:    1".
    void keyboardMoves_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("startColumn");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("columnValue"); // SelColumnValue, -1 when it stays as it was
        // With no row yet, a move to the side still changes the column and leaves the row at -1,
        // and the status is cleared.
        QTest::newRow("Right from no cell to the caption column")
            << -1 << -1 << QStringList{"Right"} << -1 << 0 << "" << -1;
        QTest::newRow("second Right to the first value column")
            << -1 << -1 << QStringList{"Right", "Right"} << -1 << 1 << "" << -1;
        QTest::newRow("Down from no row") << -1 << -1 << QStringList{"Down"} << 0 << -1 << "" << -1;
        QTest::newRow("to the first cell")
            << -1 << -1 << QStringList{"Down", "Right", "Right"} << 0 << 1 << "Адрес:    1" << 1;
        // Once in a value column, Left does not go back to caption column 0.
        QTest::newRow("Left stops at the first value column")
            << 2 << 1 << QStringList{"Left"} << 2 << 1 << "Режим:    B" << 1;
        QTest::newRow("Right stops at the last column")
            << 2 << 3 << QStringList{"Right"} << 2 << 3 << "Режим:    B" << 3;
        QTest::newRow("Up stops at the first row") << 0 << 2 << QStringList{"Up"} << 0 << 2 << "Адрес:    2" << 2;
        // Row 6 is the row of no kind, so it shows no status even though a cell is current.
        QTest::newRow("Down stops at the last row") << 6 << 1 << QStringList{"Down"} << 6 << 1 << "" << 1;
        QTest::newRow("boolean cell") << 2 << 1 << QStringList{"Down"} << 3 << 1 << "Вкл:    Да" << 1;
        QTest::newRow("system value: no status, its column's value")
            << 4 << 2 << QStringList{"Down"} << 5 << 2 << "" << 2;
        // Two Rights from column 1 reach column 3, and SelColumnValue follows to 3.
        QTest::newRow("the column value follows the column")
            << 1 << 1 << QStringList{"Right", "Right"} << 1 << 3 << "Текст:    abc" << 3;
    }

    void keyboardMoves()
    {
        QFETCH(int, startRow);
        QFETCH(int, startColumn);
        QFETCH(QStringList, keys);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, status);
        QFETCH(int, columnValue);
        GridForm page;
        page.setCurrent(startRow, startColumn);
        // Set to -1 so that a row expecting -1 shows the keys left it untouched, while any other
        // expected number shows they set it.
        page.form.SelColumnValue = -1;
        // A known status, so that an expected empty string shows the keys cleared it rather than
        // never writing it.
        page.form.SetStatusText(QStringLiteral("before"));
        for (const QString &key : keys)
            QTest::keyClick(page.grid, Qt::Key(keyOf(key)));
        QCOMPARE(page.form.SelRow, row);
        QCOMPARE(page.form.SelColumn, column);
        QCOMPARE(page.form.StatusText(), status);
        QCOMPARE(page.form.SelColumnValue, columnValue);
        // After keyboard moves the form records keyboard navigation; mouseTakesTheCell checks that
        // a click clears it.
        QVERIFY(page.form.KeyboardNav);
    }

    void mouseTakesTheCell()
    {
        GridForm page;
        // Set beforehand so the check after the click shows the mouse cleared it.
        page.form.KeyboardNav = true;
        page.click(ListRow, 3);
        QVERIFY(!page.form.KeyboardNav);
        QCOMPARE(page.form.SelRow, int(ListRow));
        QCOMPARE(page.form.SelColumn, 3);
        QCOMPARE(page.form.StatusText(), QStringLiteral("Режим:    B"));
        QCOMPARE(page.form.SelColumnValue, 3);

        // The caption column is column 0: no cell, no status.
        page.click(NumberRow, 0);
        QCOMPARE(page.form.SelRow, int(NumberRow));
        QCOMPARE(page.form.SelColumn, 0);
        QCOMPARE(page.form.StatusText(), QString());

        // Below every row the cell stays.
        page.click(NumberRow, 2);
        // The last row's rectangle in value column 1. The click goes 20 pixels below its bottom
        // edge and 5 to the right, onto the empty area under all the rows.
        const QRect last = page.grid->visualRect(page.grid->model()->index(OtherRow, 1));
        QTest::mouseClick(page.grid->viewport(), Qt::LeftButton, {}, last.bottomLeft() + QPoint(5, 20));
        QCOMPARE(page.form.SelRow, int(NumberRow));
        QCOMPARE(page.form.SelColumn, 2);
    }

    // Space steps a cell: numbers within the bound in the step's direction, list items round,
    // booleans between set and clear. Other texts and kinds stay, and so does the status then.
    void quickChange_data()
    {
        // Every row works on value column 2. Numbers move one from their own text and stop only at
        // the bound they are moving towards, so 300 going down gives 299, not 255. Booleans flip
        // whatever the Shift state: "0" without Shift still becomes "+". Text that is not a number
        // counts as 0, so "x" steps up to 1.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("status");
        QTest::newRow("number up") << int(NumberRow) << "5" << false << "6"
                                   << "6";
        QTest::newRow("number at its maximum") << int(NumberRow) << "255" << false << "255"
                                               << "255";
        QTest::newRow("number at its minimum, down") << int(NumberRow) << "1" << true << "1"
                                                     << "1";
        // The value is already above the maximum, yet a step down is one, not a jump to the bound.
        QTest::newRow("above the maximum, down") << int(NumberRow) << "300" << true << "299"
                                                 << "299";
        QTest::newRow("below the minimum, up") << int(NumberRow) << "-5" << false << "-4"
                                               << "-4";
        QTest::newRow("no number counts as 0") << int(NumberRow) << "x" << false << "1"
                                               << "1";
        QTest::newRow("next item") << int(ListRow) << "B" << false << "C"
                                   << "C";
        QTest::newRow("last item goes round") << int(ListRow) << "C" << false << "A"
                                              << "A";
        QTest::newRow("first item, down") << int(ListRow) << "A" << true << "C"
                                          << "C";
        // A value no item names moves to the first item going up and to the last going down.
        QTest::newRow("no item: up to the first") << int(ListRow) << "Z" << false << "A"
                                                  << "A";
        QTest::newRow("no item: down to the last") << int(ListRow) << "Z" << true << "C"
                                                   << "C";
        QTest::newRow("set") << int(BooleanRow) << "+" << false << " "
                             << "Нет";
        QTest::newRow("set as 1") << int(BooleanRow) << "1" << false << " "
                                  << "Нет";
        QTest::newRow("clear") << int(BooleanRow) << " " << true << "+"
                               << "Да";
        QTest::newRow("clear as 0") << int(BooleanRow) << "0" << false << "+"
                                    << "Да";
        // An empty boolean stays under Space; doubleClickOnABoolean_data shows that a double-click
        // sets it instead.
        QTest::newRow("empty boolean stays") << int(BooleanRow) << "" << false << ""
                                             << "before";
        QTest::newRow("other boolean text stays") << int(BooleanRow) << "x" << false << "x"
                                                  << "before";
        QTest::newRow("system value") << int(SystemRow) << "2" << false << "2"
                                      << "before";
        QTest::newRow("row of no kind") << int(OtherRow) << "7" << false << "7"
                                        << "before";
    }

    // Steps column 2 of the given row with Space, with Shift for a step down, and checks the cell
    // and status.
    void quickChange()
    {
        QFETCH(int, row);
        QFETCH(QString, before);
        QFETCH(bool, shift);
        QFETCH(QString, after);
        QFETCH(QString, status);
        GridForm page;
        // Text is written before the cell becomes current; the cell is not clicked, so only the
        // key press acts on it.
        page.grid->SetCellText(row, 2, before);
        page.setCurrent(row, 2);
        page.form.SetStatusText(QStringLiteral("before"));
        // A step must change its one cell in place. No model reset is allowed, and every
        // dataChanged must name the same index as its top-left and bottom-right.
        QSignalSpy resets(page.grid->model(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(page.grid->model(), &QAbstractItemModel::dataChanged);
        QTest::keyClick(page.grid, Qt::Key_Space, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(page.cell(row, 2), after);
        QCOMPARE(page.form.StatusText(), status);
        // One cell changes; the grid keeps its model.
        QCOMPARE(resets.size(), 0);
        for (const QList<QVariant> &change : changes)
            QCOMPARE(change[0].toModelIndex(), change[1].toModelIndex());
    }

    // Unlike Space, a double-click sets an empty boolean. Other text stays, and the status shows
    // the caption with the word for clear.
    void doubleClickOnABoolean_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("status");
        QTest::newRow("set") << "+"
                             << " "
                             << "Нет";
        QTest::newRow("clear") << " "
                               << "+"
                               << "Да";
        QTest::newRow("empty") << ""
                               << "+"
                               << "Да";
        QTest::newRow("other text") << "x"
                                    << "x"
                                    << "Вкл:    Нет";
    }

    void doubleClickOnABoolean()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, status);
        GridForm page;
        // Column 1 of the boolean row; the double-click takes the place of Space here.
        page.grid->SetCellText(BooleanRow, 1, before);
        page.doubleClick(BooleanRow, 1);
        QCOMPARE(page.cell(BooleanRow, 1), after);
        QCOMPARE(page.form.StatusText(), status);
    }

    // However the text editor ends, the cell it was opened on keeps what was typed.
    void textEditorCommits_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("click on another cell") << "click";
        QTest::newRow("page switch") << "page";
        QTest::newRow("scrolling down") << "scroll down";
        QTest::newRow("scrolling sideways") << "scroll sideways";
        QTest::newRow("a command commits") << "commit";
        QTest::newRow("a command after the cell moved") << "move and commit";
    }

    // Opens the text editor by a double-click, types over "abc", ends the edit in the given way
    // and checks that the text went into the cell where the editor opened.
    void textEditorCommits()
    {
        QFETCH(QString, end);
        // Wide columns and a small window give both scroll bars a range, so the scrolling rows
        // actually scroll.
        GridForm page(300);
        page.form.resize(500, 120);
        // Focus is only given to the editor once the window is active, which the QTRY_VERIFY on
        // focus depends on.
        QVERIFY(QTest::qWaitForWindowActive(&page.form));
        page.doubleClick(TextRow, 2);
        QLineEdit *editor = page.textEditor();
        QVERIFY(editor->isVisible());
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), QStringLiteral("abc"));
        // The editor's geometry is compared with CellRect read as left, top, width and height, the
        // order of QRect's constructor.
        page.form.CalcCellRect();
        QCOMPARE(editor->geometry(),
                 QRect(page.form.CellRect[0], page.form.CellRect[1], page.form.CellRect[2], page.form.CellRect[3]));
        // Selecting first makes the typed text replace "abc" instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("xyz"));

        if (end == QLatin1String("Enter")) {
            QTest::keyClick(editor, Qt::Key_Return);
        } else if (end == QLatin1String("Esc")) {
            // Esc also keeps what was typed; the final check expects "xyz" for every way of
            // ending.
            QTest::keyClick(editor, Qt::Key_Escape);
        } else if (end == QLatin1String("click")) {
            // The clicked cell becomes current but keeps "5": the typed text goes only to the cell
            // where the editor opened.
            page.click(NumberRow, 1);
            QCOMPARE(page.form.SelRow, int(NumberRow));
            QCOMPARE(page.cell(NumberRow, 1), QStringLiteral("5"));
        } else if (end == QLatin1String("page")) {
            page.form.PageControl->setCurrentIndex(1);
        } else if (end == QLatin1String("scroll down")) {
            page.grid->verticalScrollBar()->setValue(page.grid->verticalScrollBar()->maximum());
        } else if (end == QLatin1String("scroll sideways")) {
            page.grid->horizontalScrollBar()->setValue(page.grid->horizontalScrollBar()->maximum());
        } else if (end == QLatin1String("commit")) {
            page.form.CommitOpenEditor();
        } else {
            // The current cell moves away from the editor's cell before the commit; the check
            // after the branches shows the text still lands in TextRow, column 2, and the new cell
            // keeps "5".
            page.setCurrent(NumberRow, 3);
            page.form.CommitOpenEditor();
        }
        QCOMPARE(page.cell(TextRow, 2), QStringLiteral("xyz"));
        QVERIFY(editor->isHidden());
        // A closed editor leaves no editor recorded in OpenEditor.
        QVERIFY(!page.grid->OpenEditor().editor);
        if (end == QLatin1String("Enter") || end == QLatin1String("Esc"))
            QVERIFY(page.grid->hasFocus());
        if (end == QLatin1String("move and commit"))
            QCOMPARE(page.cell(NumberRow, 3), QStringLiteral("5"));
    }

    // Space on a text cell opens the editor rather than stepping a value, and OpenEditor records
    // the cell's row and column.
    void spaceOpensTheTextEditor()
    {
        GridForm page;
        page.setCurrent(TextRow, 1);
        QTest::keyClick(page.grid, Qt::Key_Space);
        QVERIFY(page.textEditor()->isVisible());
        QCOMPARE(page.grid->OpenEditor().row, int(TextRow));
        QCOMPARE(page.grid->OpenEditor().column, 1);
    }

    // The numeric editor takes as many digits as the maximum has characters; leaving it puts
    // the value, brought into the range, into the cell.
    void numericEditor_data()
    {
        // With max 5 only one digit is taken, so "73" shows as "7", and leaving puts the value in
        // range, giving 5. With max 1000, "99999" shows its first four digits, and 9999 commits as
        // 1000. An empty editor commits as the minimum, 1.
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("committed");
        QTest::newRow("three digits for 255") << 255 << "1234"
                                              << "123"
                                              << "123";
        QTest::newRow("one digit for 5") << 5 << "73"
                                         << "7"
                                         << "5";
        QTest::newRow("four digits for 1000") << 1000 << "99999"
                                              << "9999"
                                              << "1000";
        QTest::newRow("digits only") << 255 << "1a-2 "
                                     << "12"
                                     << "12";
        QTest::newRow("below the minimum") << 255 << "0"
                                           << "0"
                                           << "1";
        QTest::newRow("nothing") << 255 << ""
                                 << ""
                                 << "1";
    }

    void numericEditor()
    {
        QFETCH(int, max);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, committed);
        GridForm page;
        // Max is changed before the editor opens, so the number of digits the editor takes follows
        // the new value.
        page.grid->RowParam(NumberRow)->Max = max;
        page.setCurrent(NumberRow, 1);
        // Enter on the current number cell opens the numeric editor, together with its up-down
        // control.
        QTest::keyClick(page.grid, Qt::Key_Return);
        QLineEdit *editor = page.numericEditor();
        QVERIFY(editor->isVisible());
        QVERIFY(page.upDown()->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("5"));
        editor->selectAll();
        // Delete clears the selected "5", so the field is empty before typing.
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, typed);
        QCOMPARE(editor->text(), shown);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(page.cell(NumberRow, 1), committed);
        // After a commit from the numeric editor, the status shows the committed value alone.
        QCOMPARE(page.form.StatusText(), committed);
        QVERIFY(editor->isHidden());
        QVERIFY(page.upDown()->isHidden());
    }

    // An editor opens with its text selected, as a platform edit taking the focus: what is typed
    // replaces the value.
    void typingReplacesTheValue_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("before");
        QTest::newRow("numeric") << int(NumberRow) << "30";
        QTest::newRow("text") << int(TextRow) << "30";
    }

    void typingReplacesTheValue()
    {
        QFETCH(int, row);
        QFETCH(QString, before);
        GridForm page;
        QVERIFY(QTest::qWaitForWindowActive(&page.form));
        // The cell becomes "30" before the editor opens. Typing "45" with no selecting of its own
        // must give "45", not "3045".
        page.openOn(row, 1, before);
        QLineEdit *editor = row == NumberRow ? page.numericEditor() : page.textEditor();
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, QStringLiteral("45"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(page.cell(row, 1), QStringLiteral("45"));
    }

    // An editor closed with its text as it opened changes no cell, whatever the cell holds: a
    // number beyond the range (from a device or a file), a value no list item names, a text the
    // editor would not take as typed. Only what the user types is brought into the range.
    void untouchedEditorLeavesTheCell_data()
    {
        // Five ways of ending times five cell contents gives 25 rows; addRow fills %s with the
        // ending's name.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("end");
        for (const char *end : {"Enter", "Esc", "click", "page", "commit"}) {
            QTest::addRow("number above the range, %s", end) << int(NumberRow) << "65535" << QString(end);
            QTest::addRow("number below the range, %s", end) << int(NumberRow) << "-5" << QString(end);
            QTest::addRow("no number, %s", end) << int(NumberRow) << "x" << QString(end);
            QTest::addRow("list value of no item, %s", end) << int(ListRow) << "7" << QString(end);
            QTest::addRow("text with a line end, %s", end) << int(TextRow) << "a\r\nb" << QString(end);
        }
    }

    // Opens the editor of column 2 on the given text and closes it without any change, then
    // expects the cell to keep its text and the model to report no change.
    void untouchedEditorLeavesTheCell()
    {
        QFETCH(int, row);
        QFETCH(QString, before);
        QFETCH(QString, end);
        GridForm page;
        QVERIFY(QTest::qWaitForWindowActive(&page.form));
        page.openOn(row, 2, before);
        // Set after opening, so a status the closing writes can be told apart from the one the
        // opening wrote.
        page.form.SetStatusText(QStringLiteral("before"));
        // Made after opening, so only changes made while closing are counted.
        QSignalSpy changes(page.grid->model(), &QAbstractItemModel::dataChanged);
        QWidget *editor = page.grid->OpenEditor().editor;
        QVERIFY(editor && editor->isVisible());
        QComboBox *list = qobject_cast<QComboBox *>(editor);
        // When the list editor opens, it drops its list, so keys go to that list's view; the line
        // editors take keys themselves.
        QWidget *keys = list ? list->view() : editor;
        if (list) {
            QTRY_VERIFY(list->view()->isVisible());
        } else {
            QTRY_VERIFY(editor->hasFocus());
            // The editor shows the cell as it is.
            QCOMPARE(qobject_cast<QLineEdit *>(editor)->text(), before);
        }

        if (end == QLatin1String("Enter")) {
            QTest::keyClick(keys, Qt::Key_Return);
        } else if (end == QLatin1String("Esc")) {
            QTest::keyClick(keys, Qt::Key_Escape);
        } else if (end == QLatin1String("click")) {
            if (list) // a click outside the dropped list closes it first
                list->hidePopup();
            page.click(NumberRow, 1);
        } else if (end == QLatin1String("page")) {
            page.form.PageControl->setCurrentIndex(1);
        } else {
            page.form.CommitOpenEditor();
        }
        // Polled, because a list editor may close through the event loop.
        QTRY_VERIFY(editor->isHidden());
        QCOMPARE(page.cell(row, 2), before);
        QCOMPARE(changes.size(), 0);
        // Closing the numeric editor with a key writes the cell's text as the status even when
        // nothing changed, such as "65535".
        if (row == NumberRow && (end == QLatin1String("Enter") || end == QLatin1String("Esc")))
            QCOMPARE(page.form.StatusText(), before);
    }

    // A list cell whose value no item names: the list shows the value and highlights no item; an
    // item the user goes to is chosen with Enter.
    void listOfNoItemTakesWhatIsChosen()
    {
        // Builds a list cell holding "7", a value none of items 1, 2 and 3 name, and opens it with
        // a double-click.
        GridForm page;
        QVERIFY(QTest::qWaitForWindowActive(&page.form));
        page.grid->SetCellText(ListRow, 2, QStringLiteral("7"));
        page.doubleClick(ListRow, 2);
        QComboBox *editor = page.listEditor();
        QTRY_VERIFY(editor->view()->isVisible());
        QCOMPARE(editor->currentIndex(), -1);
        QCOMPARE(editor->placeholderText(), QStringLiteral("7"));
        QVERIFY(!editor->view()->currentIndex().isValid());
        // With no item highlighted, Down reaches the first item, so Enter commits A.
        QTest::keyClick(editor->view(), Qt::Key_Down);
        QTest::keyClick(editor->view(), Qt::Key_Return);
        QCOMPARE(page.cell(ListRow, 2), QStringLiteral("A"));
    }

    // What is typed counts, even when it ends as the text the editor opened with; so does a step
    // of the arrows, which the cell takes at once.
    void typedNumbersCount_data()
    {
        // A step from 65535 lands at the bound, 255, unlike Space, which moves one from any value.
        // In "a step, then the value typed again", up makes 8 and typing 7 still counts, so 7 is
        // committed.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("actions"); // "up", "down" or a text typed over the value
        QTest::addColumn<QString>("after");
        QTest::newRow("typed over, out of the range") << "65535" << QStringList{"9999"} << "255";
        QTest::newRow("typed over, in the range") << "65535" << QStringList{"42"} << "42";
        QTest::newRow("a step into the range") << "65535" << QStringList{"down"} << "255";
        QTest::newRow("a step, then the value typed again") << "7" << QStringList{"up", "7"} << "7";
        QTest::newRow("a step and back") << "7" << QStringList{"up", "down"} << "7";
    }

    // Each action is either a click on an arrow of the up-down control or the editor's text
    // replaced by what is typed; Esc then closes the editor.
    void typedNumbersCount()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, actions);
        QFETCH(QString, after);
        GridForm page;
        QVERIFY(QTest::qWaitForWindowActive(&page.form));
        page.grid->SetCellText(NumberRow, 2, before);
        page.doubleClick(NumberRow, 2);
        QLineEdit *editor = page.numericEditor();
        QTRY_VERIFY(editor->hasFocus());
        for (const QString &action : actions) {
            if (action == QLatin1String("up") || action == QLatin1String("down")) {
                const Qt::ArrowType type = action == QLatin1String("up") ? Qt::UpArrow : Qt::DownArrow;
                // The up-down control's arrows are found among its QToolButton children by arrow
                // type.
                for (auto *button : page.upDown()->findChildren<QToolButton *>())
                    if (button->arrowType() == type)
                        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            } else {
                editor->selectAll();
                QTest::keyClick(editor, Qt::Key_Delete);
                QTest::keyClicks(editor, action);
            }
        }
        // Esc closes the editor here, and the cell is still expected to hold the typed or stepped
        // value.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(page.cell(NumberRow, 2), after);
    }

    // Blanks in the numeric editor's text are left out: 1 and 2 give 12.
    void numericEditorJoinsDigits()
    {
        // Opens the numeric editor on the current cell by calling the double-click handler
        // directly instead of sending mouse events.
        GridForm page;
        page.setCurrent(NumberRow, 1);
        page.form.lvQDblClick(page.grid);
        // setText avoids the editor's key filtering, so the blank reaches the commit, which drops
        // it.
        page.numericEditor()->setText(QStringLiteral("1 2"));
        page.form.CommitOpenEditor();
        QCOMPARE(page.cell(NumberRow, 1), QStringLiteral("12"));
    }

    // A click on the arrows steps the value within its range; the editor stays open with the focus.
    void upDownSteps()
    {
        // With Max 6 and the value 5, the arrows are clicked in turn: up gives 6, up again stays
        // at 6, and two downs give 4. Raising Min to 3 while the editor is open makes two more
        // downs give 3, so each click reads the current bounds.
        GridForm page;
        QVERIFY(QTest::qWaitForWindowActive(&page.form));
        page.grid->RowParam(NumberRow)->Max = 6;
        page.doubleClick(NumberRow, 2);
        QLineEdit *editor = page.numericEditor();
        QTRY_VERIFY(editor->hasFocus());
        const auto arrow = [&page](Qt::ArrowType type) {
            for (auto *button : page.upDown()->findChildren<QToolButton *>())
                if (button->arrowType() == type)
                    return button;
            // Both returns share one type, so the lambda's return type can be deduced.
            return static_cast<QToolButton *>(nullptr);
        };
        const auto click = [&](Qt::ArrowType type) {
            QToolButton *button = arrow(type);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        };
        click(Qt::UpArrow);
        QCOMPARE(editor->text(), QStringLiteral("6"));
        QCOMPARE(page.cell(NumberRow, 2), QStringLiteral("6"));
        QVERIFY(editor->isVisible());
        QVERIFY(editor->hasFocus());
        click(Qt::UpArrow);
        QCOMPARE(page.cell(NumberRow, 2), QStringLiteral("6"));
        click(Qt::DownArrow);
        click(Qt::DownArrow);
        QCOMPARE(editor->text(), QStringLiteral("4"));
        QCOMPARE(page.cell(NumberRow, 2), QStringLiteral("4"));
        page.grid->RowParam(NumberRow)->Min = 3;
        click(Qt::DownArrow);
        click(Qt::DownArrow);
        QCOMPARE(page.cell(NumberRow, 2), QStringLiteral("3"));
        QVERIFY(editor->isVisible());
        QVERIFY(page.upDown()->isVisible());
        QVERIFY(editor->hasFocus());
        QCOMPARE(page.grid->OpenEditor().editor, editor);
    }

    // Opens the list editor with the handler called directly on the current cell, which holds B.
    void listEditor()
    {
        GridForm page;
        page.setCurrent(ListRow, 2);
        QVERIFY(QTest::qWaitForWindowActive(&page.form));
        page.form.lvQDblClick(page.grid);
        QComboBox *editor = page.listEditor();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->count(), 3);
        QCOMPARE(editor->currentText(), QStringLiteral("B"));
        // As many visible items as the list has, three.
        QCOMPARE(editor->maxVisibleItems(), 3);
        // Its own drop-down list is no focus loss: the editor stays open.
        QTRY_VERIFY(editor->view()->isVisible());
        QVERIFY(editor->isVisible());

        // The item the user picks goes into the cell; the list stays.
        editor->setCurrentIndex(2);
        emit editor->activated(2);
        QCOMPARE(page.cell(ListRow, 2), QStringLiteral("C"));
        QCOMPARE(page.form.StatusText(), QStringLiteral("C"));
        QVERIFY(editor->isVisible());
        // Closing the list gives the focus back to the combo box, so the following Esc reaches the
        // editor itself.
        editor->hidePopup();
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(editor->isHidden());
        QVERIFY(page.grid->hasFocus());
        QCOMPARE(page.cell(ListRow, 2), QStringLiteral("C"));
    }

    // Esc while the list is dropped down closes the editor, not only its list, and keeps the cell.
    void escapeInTheDroppedListClosesTheEditor()
    {
        // Down in the dropped list highlights C, but the Esc that follows closes the whole editor
        // without committing, so the cell keeps B.
        GridForm page;
        QVERIFY(QTest::qWaitForWindowActive(&page.form));
        page.doubleClick(ListRow, 2);
        QComboBox *editor = page.listEditor();
        QTRY_VERIFY(editor->view()->isVisible());
        QTest::keyClick(editor->view(), Qt::Key_Down);
        QTest::keyClick(editor->view(), Qt::Key_Escape);
        QTRY_VERIFY(!editor->view()->isVisible());
        QVERIFY(editor->isHidden());
        QTRY_VERIFY(page.grid->hasFocus());
        QCOMPARE(page.cell(ListRow, 2), QStringLiteral("B"));
    }

    // Keys an open editor does not use stay with it: they neither move the current cell nor
    // open the editor again.
    void keysStayInTheEditor_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::newRow("Down in the text editor") << int(TextRow) << int(Qt::Key_Down);
        QTest::newRow("Up in the numeric editor") << int(NumberRow) << int(Qt::Key_Up);
        QTest::newRow("Enter in the list editor") << int(ListRow) << int(Qt::Key_Return);
    }

    // Opens the editor of the row with a double-click, presses a key that would otherwise move the
    // current cell or open an editor, and checks that the cell, the status and the editor stayed.
    void keysStayInTheEditor()
    {
        QFETCH(int, row);
        QFETCH(int, key);
        GridForm page;
        QVERIFY(QTest::qWaitForWindowActive(&page.form));
        page.doubleClick(row, 2);
        QWidget *editor = row == ListRow   ? static_cast<QWidget *>(page.listEditor())
                          : row == TextRow ? static_cast<QWidget *>(page.textEditor())
                                           : page.numericEditor();
        if (row == ListRow) {
            QTRY_VERIFY(page.listEditor()->view()->isVisible());
            // The list is closed first, so the key goes to the combo box and not to its dropped
            // view.
            page.listEditor()->hidePopup();
        }
        QTRY_VERIFY(editor->hasFocus());
        // Taken after opening, so the comparison shows the key changed nothing.
        const QString status = page.form.StatusText();
        QTest::keyClick(editor, Qt::Key(key));
        QCOMPARE(page.form.SelRow, row);
        QCOMPARE(page.form.StatusText(), status);
        QVERIFY(editor->isVisible());
        if (row == ListRow)
            QVERIFY(!page.listEditor()->view()->isVisible());
    }

    // The first row of a multi-column table holds the column addresses: no list for it.
    void listInTheFirstRow_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("opens");
        QTest::newRow("one column") << 1 << true;
        QTest::newRow("three columns") << 3 << false;
    }

    // Builds its own tree with a list in row 0 and opens that cell. With one column, row 0 is an
    // ordinary list row; with three, it holds the column addresses and no editor is expected to
    // show.
    void listInTheFirstRow()
    {
        QFETCH(int, columns);
        QFETCH(bool, opens);
        TreeNodes tree;
        TreeNode *dev = device(tree, QStringLiteral("Прибор"));
        TreeNode *tab = table(tree, dev, QStringLiteral("Т"), QStringLiteral("table"), columns, {"01", "02", "03"});
        TreeNode *list = parameter(tree, tab, QStringLiteral("Тип"), QStringLiteral("список"), QStringLiteral("1"));
        item(tree, list, QStringLiteral("A"), QStringLiteral("1"));
        TMainForm form;
        form.BuildPages(dev, nullptr, false);
        form.show();
        // This form's first page is looked up by the literal names "lvQ1" and "cb1" instead of
        // through GridForm.
        auto *grid = qobject_cast<ParameterGrid *>(form.FindControlByName(QStringLiteral("lvQ1"), form.PageControl, 3));
        form.SelRow = 0;
        form.SelColumn = 1;
        form.lvQDblClick(grid);
        auto *editor = qobject_cast<QComboBox *>(form.FindControlByName(QStringLiteral("cb1"), form.PageControl, 3));
        QCOMPARE(editor->isVisible(), opens);
        // Closes the list in case the editor dropped it when it opened.
        editor->hidePopup();
    }

    // Switching pages commits an open editor, clears the status and the current cell.
    void pageSwitch()
    {
        // The editor gets "77" with setText and no Enter. The page switch alone has to commit it
        // to NumberRow, column 3, and then clear the current cell and the status.
        GridForm page;
        page.setCurrent(NumberRow, 3);
        page.form.lvQDblClick(page.grid);
        page.numericEditor()->setText(QStringLiteral("77"));
        page.form.PageControl->setCurrentIndex(1);
        QCOMPARE(page.cell(NumberRow, 3), QStringLiteral("77"));
        QVERIFY(page.numericEditor()->isHidden());
        QCOMPARE(page.form.SelRow, -1);
        QCOMPARE(page.form.SelColumn, -1);
        QCOMPARE(page.form.StatusText(), QString());
    }

    // Freeing the pages with an editor open reaches no handler of a grid going away.
    void freeingPagesWithAnOpenEditor()
    {
        // Rebuilds the pages from the same device while the text editor has focus. Two pages
        // afterwards shows the old pages were replaced, not added to.
        GridForm page;
        QVERIFY(QTest::qWaitForWindowActive(&page.form));
        page.doubleClick(TextRow, 1);
        QTRY_VERIFY(page.textEditor()->hasFocus());
        page.form.BuildPages(page.device, nullptr, false);
        QCOMPARE(page.form.PageControl->count(), 2);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot; the moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(GridEditingTest)
#include "tst_gridediting.moc"
