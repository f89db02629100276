// The monitor's grid view: cells placed by row and column also far down a large capture,
// selection with the mouse, the keys that move the current cell, editing, and what it paints.

#include "link/PaketGridAccessible.h"
#include "link/PaketGridModel.h"
#include "link/PaketGridView.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <memory>

namespace {

constexpr int RowHeight = 18;
constexpr int Widths[] = {40, 72, 72, 128, 88};

} // namespace

class PaketGridViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PaketGridModel> rows;
    std::unique_ptr<PaketGridView> view;

    // A shown grid of `count` frame rows and the empty row.
    void makeGrid(int count)
    {
        rows = std::make_unique<PaketGridModel>();
        const PaketRow row{3723, {0x10, 0xFF, 0x01, 0x03}, {}, 8, PaketRow::Received};
        for (int i = 0; i < count; ++i)
            rows->append(row, QString());
        rows->publish();
        view = std::make_unique<PaketGridView>();
        view->setModel(rows.get());
        view->setSelectionMode(QAbstractItemView::ContiguousSelection);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        view->setRowHeight(RowHeight);
        for (int column = 0; column < int(std::size(Widths)); ++column)
            view->setColumnWidth(column, Widths[column]);
        view->resize(436, 300);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    QPoint centreOf(int row, int column) const { return view->visualRect(rows->index(row, column)).center(); }

    // Where a column starts, the grid not scrolled across.
    int columnLeft(int column) const
    {
        int left = 0;
        for (int i = 0; i < column; ++i)
            left += view->columnWidth(i);
        return left;
    }

private slots:
    void cleanup()
    {
        view.reset();
        rows.reset();
    }

    // The rows have no header of their own: only the column titles are one.
    void onlyTheColumnsHaveAHeader()
    {
        makeGrid(10);
        const QList<QHeaderView *> headers = view->findChildren<QHeaderView *>();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.front()->orientation(), Qt::Horizontal);
        QCOMPARE(headers.front()->count(), int(PaketRow::ColumnCount));
        QCOMPARE(view->columnWidth(3), 128);
    }

    void cellsAtTheirPlaces_data()
    {
        QTest::addColumn<int>("scrolledTo");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("first cell") << 0 << 0 << 0;
        QTest::newRow("data cell") << 0 << 3 << 3;
        QTest::newRow("far down") << 150000 << 150004 << 2;
        QTest::newRow("the empty last row, scrolled to the end") << -1 << 200000 << 4;
    }

    void cellsAtTheirPlaces()
    {
        QFETCH(int, scrolledTo);
        QFETCH(int, row);
        QFETCH(int, column);
        makeGrid(200000);
        if (scrolledTo < 0)
            scrolledTo = view->verticalScrollBar()->maximum();
        view->verticalScrollBar()->setValue(scrolledTo);
        QCOMPARE(view->verticalScrollBar()->value(), scrolledTo);
        const QModelIndex index = rows->index(row, column);
        const QRect cell = view->visualRect(index);
        QCOMPARE(cell, QRect(columnLeft(column), (row - scrolledTo) * RowHeight, view->columnWidth(column) - 1,
                             RowHeight - 1));
        QCOMPARE(view->indexAt(cell.center()), index);
        // The grid line below a cell is its own; the next pixel down is the next row's.
        QCOMPARE(view->indexAt(cell.bottomLeft() + QPoint(0, 1)), index);
        QCOMPARE(view->indexAt(cell.bottomLeft() + QPoint(0, 2)), rows->index(row + 1, column));
    }

    // The scroll bar reaches the empty last row, and following it brings that row into view.
    void scrollsToTheLastRow()
    {
        makeGrid(1000);
        const int whole = view->viewport()->height() / RowHeight;
        QCOMPARE(view->verticalScrollBar()->maximum(), 1001 - whole);
        const QModelIndex last = rows->index(1000, 1);
        view->scrollTo(last);
        QVERIFY(view->viewport()->rect().contains(view->visualRect(last)));
        view->scrollTo(rows->index(0, 1));
        QCOMPARE(view->verticalScrollBar()->value(), 0);
    }

    void clickAndShiftClickSelectARange()
    {
        makeGrid(20);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(2, 1));
        QCOMPARE(view->currentIndex(), rows->index(2, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(4, 3));
        QCOMPARE(view->currentIndex(), rows->index(4, 3));
        const QModelIndexList selected = view->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 9);
        for (const QModelIndex &index : selected) {
            QVERIFY(index.row() >= 2 && index.row() <= 4);
            QVERIFY(index.column() >= 1 && index.column() <= 3);
        }
    }

    void keysMoveTheCurrentCell_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        const Qt::KeyboardModifiers none;
        QTest::newRow("down") << int(Qt::Key_Down) << none << 6 << 2;
        QTest::newRow("up") << int(Qt::Key_Up) << none << 4 << 2;
        QTest::newRow("right") << int(Qt::Key_Right) << none << 5 << 3;
        QTest::newRow("home") << int(Qt::Key_Home) << none << 5 << 0;
        QTest::newRow("end") << int(Qt::Key_End) << none << 5 << 4;
        QTest::newRow("ctrl+home") << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 0;
        QTest::newRow("ctrl+end") << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ControlModifier) << 500 << 4;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << none << -1 << 2;
    }

    void keysMoveTheCurrentCell()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, row);
        QFETCH(int, column);
        makeGrid(500);
        if (row < 0)
            row = 5 + view->viewport()->height() / RowHeight;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(5, 2));
        QTest::keyClick(view.get(), Qt::Key(key), modifiers);
        QCOMPARE(view->currentIndex(), rows->index(row, column));
        QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
    }

    void movesStopAtTheEdges()
    {
        makeGrid(3);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(0, 4));
        QTest::keyClick(view.get(), Qt::Key_Up);
        QTest::keyClick(view.get(), Qt::Key_Right);
        QCOMPARE(view->currentIndex(), rows->index(0, 4));
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QCOMPARE(view->currentIndex(), rows->index(1, 0));
        QTest::keyClick(view.get(), Qt::Key_Backtab);
        QCOMPARE(view->currentIndex(), rows->index(0, 4));
    }

    void doubleClickEditsACell()
    {
        makeGrid(5);
        // A double click's first press makes the cell current, its second one edits it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(1, 3));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centreOf(1, 3));
        auto *editor = view->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(editor->geometry().topLeft(), view->visualRect(rows->index(1, 3)).topLeft());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("ABC"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(rows->cellText(1, 3), QStringLiteral("ABC"));
    }

    // The fixed column shows the largest number whole, and narrows back when the rows go.
    void numberColumnFitsTheNumbers_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("five digits") << 99999;
        QTest::newRow("six digits") << 100000;
        QTest::newRow("seven digits") << 1000000;
    }
    void numberColumnFitsTheNumbers()
    {
        QFETCH(int, count);
        makeGrid(count);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        const QModelIndex newest = rows->index(count - 1, 0);
        const QString number = QString::number(count);
        QCOMPARE(rows->data(newest).toString(), number);
        // The delegate keeps a margin at either side of the text, and the grid line its pixel.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view.get()) + 1;
        QVERIFY2(view->fontMetrics().horizontalAdvance(number) + 2 * margin <= view->visualRect(newest).width(),
                 qPrintable(QString::number(view->columnWidth(0))));
        QVERIFY(view->columnWidth(0) >= Widths[0]);
        // The column next to it starts where the fixed one ends.
        QCOMPARE(view->visualRect(rows->index(count - 1, 1)).left(), view->columnWidth(0));

        rows->clear();
        QCOMPARE(view->columnWidth(0), Widths[0]);
    }

    // Scrolled across, the number column and its title stay in place; the rest moves.
    void numberColumnStaysWhenScrolledAcross()
    {
        makeGrid(30);
        view->resize(220, 300);
        QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);
        QApplication::processEvents();
        const int fixed = view->columnWidth(0);
        const QImage cellsBefore = view->viewport()->grab(QRect(0, 0, fixed, 5 * RowHeight)).toImage();
        const QImage titleBefore = view->horizontalHeader()->grab(QRect(0, 0, fixed - 1, 10)).toImage();
        const QModelIndex number = rows->index(3, 0);
        const QModelIndex time = rows->index(3, 1);
        const int timeLeft = view->visualRect(time).left();

        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        const int scrolled = view->horizontalScrollBar()->value();
        QVERIFY(scrolled > 0);
        QCOMPARE(view->visualRect(number).left(), 0);
        QCOMPARE(view->visualRect(time).left(), timeLeft - scrolled);
        QCOMPARE(view->indexAt(QPoint(fixed / 2, 3 * RowHeight + 5)), number);
        QCOMPARE(view->viewport()->grab(QRect(0, 0, fixed, 5 * RowHeight)).toImage(), cellsBefore);
        QCOMPARE(view->horizontalHeader()->grab(QRect(0, 0, fixed - 1, 10)).toImage(), titleBefore);

        // A column scrolled to shows right of the fixed one, not under it.
        view->scrollTo(rows->index(3, 1));
        QCOMPARE(view->visualRect(time).left(), fixed);
    }

    // Assistive technology reads the grid as a table: titles, cells, the selection, the current
    // cell, and which cells are on screen.
    void isATableToAssistiveTechnology()
    {
        makeGrid(500);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(1, 2));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(2, 3));
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(view.get());
        QVERIFY(grid);
        QCOMPARE(grid->role(), QAccessible::Table);
        QAccessibleTableInterface *table = grid->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 501);
        QCOMPARE(table->columnCount(), 5);
        QCOMPARE(grid->childCount(), 502 * 5);
        QCOMPARE(grid->child(0)->role(), QAccessible::ColumnHeader);
        QCOMPARE(grid->child(3)->text(QAccessible::Name), QStringLiteral("Data"));
        QCOMPARE(table->columnDescription(4), QStringLiteral("Действие"));

        QAccessibleInterface *cell = table->cellAt(4, 2);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("10FF0103"));
        QCOMPARE(table->cellAt(4, 0)->text(QAccessible::Name), QStringLiteral("5"));
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 4);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), 2);
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
                 QStringLiteral("ID"));
        QCOMPARE(grid->indexOfChild(cell), 5 * 5 + 2);
        QCOMPARE(grid->child(5 * 5 + 2), cell);
        QCOMPARE(cell->parent(), grid);
        QCOMPARE(cell->rect().center(), view->viewport()->mapToGlobal(centreOf(4, 2)));
        QCOMPARE(grid->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        QVERIFY(!cell->state().invisible && !cell->state().offscreen && !cell->state().selected);

        QCOMPARE(table->selectedCellCount(), 4);
        QStringList selected;
        for (QAccessibleInterface *chosen : table->selectedCells())
            selected << QString::number(chosen->tableCellInterface()->rowIndex()) +
                            QString::number(chosen->tableCellInterface()->columnIndex());
        QCOMPARE(selected, QStringList({"12", "13", "22", "23"}));
        QAccessibleInterface *current = table->cellAt(2, 3);
        QVERIFY(current->state().selected && current->state().focused);
        QVERIFY(current->tableCellInterface()->isSelected());
        QCOMPARE(grid->focusChild(), current);
        QVERIFY(!table->cellAt(1, 1)->state().selected);

        QAccessibleInterface *below = table->cellAt(450, 1);
        QVERIFY(below->state().invisible && below->state().offscreen);
        QVERIFY(!below->state().focused);
        QVERIFY(table->cellAt(500, 4));
        QVERIFY(!table->cellAt(501, 0));
    }

    // The cells it makes for a reader are kept within a bound, and those whose rows moved or
    // went are dropped.
    void keepsNoCellPerRow()
    {
        const int count = 3 * PaketGridAccessible::MaxCells;
        makeGrid(count);
        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(view.get())->tableInterface();
        const QAccessible::Id first = QAccessible::uniqueId(table->cellAt(0, 1));
        const QAccessible::Id emptyRow = QAccessible::uniqueId(table->cellAt(count, 1));
        for (int row = 0; row < count; ++row)
            QCOMPARE(table->cellAt(row, 1)->text(QAccessible::Name), QStringLiteral("01:02:03"));
        QVERIFY(!QAccessible::accessibleInterface(first));

        const QAccessible::Id kept = QAccessible::uniqueId(table->cellAt(count - 10, 2));
        const QAccessible::Id last = QAccessible::uniqueId(table->cellAt(count, 2));
        QCOMPARE(QAccessible::accessibleInterface(kept)->text(QAccessible::Name), QStringLiteral("10FF0103"));
        rows->append(PaketRow{}, QString());
        rows->publish();
        QVERIFY(QAccessible::accessibleInterface(kept));
        QVERIFY(!QAccessible::accessibleInterface(last));
        QVERIFY(!QAccessible::accessibleInterface(emptyRow));
        rows->clear();
        QVERIFY(!QAccessible::accessibleInterface(kept));
        QCOMPARE(table->rowCount(), 1);
    }

    // A cell the reader holds stays whole until the event loop runs, also when the call it is in
    // makes newer cells push it out of a full cache: the bridge asks a cell for its column's
    // title and reads the cell on; a reader asks for another cell while it holds one.
    void heldCellOutlivesTheCall_data()
    {
        QTest::addColumn<bool>("ownTitle");
        QTest::newRow("its column's title") << true;
        QTest::newRow("another cell") << false;
    }
    void heldCellOutlivesTheCall()
    {
        QFETCH(bool, ownTitle);
        makeGrid(2 * PaketGridAccessible::MaxCells);
        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(view.get())->tableInterface();
        QAccessibleInterface *cell = table->cellAt(0, 2);
        const QAccessible::Id id = QAccessible::uniqueId(cell);
        // The cache full, the held cell the oldest in it.
        for (int row = 1; row < PaketGridAccessible::MaxCells; ++row)
            QVERIFY(table->cellAt(row, 2));
        QCOMPARE(QAccessible::accessibleInterface(id), cell);

        if (ownTitle)
            QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
                     QStringLiteral("ID"));
        else
            QVERIFY(table->cellAt(PaketGridAccessible::MaxCells, 2));
        // Read on, as the bridge does (a cell deleted by the call shows here under
        // AddressSanitizer), and the reader's id still finds it.
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("10FF0103"));
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 0);
        QCOMPARE(cell->parent()->tableInterface(), table);
        QCOMPARE(QAccessible::accessibleInterface(id), cell);

        // Once the event loop runs, the oldest cell goes after all.
        QTRY_VERIFY(!QAccessible::accessibleInterface(id));
        QVERIFY(QAccessible::accessibleInterface(QAccessible::uniqueId(table->cellAt(1, 2))));
    }

    // Scrolled across past the fixed column's width, a point over the fixed column finds it, and
    // the cells and titles it covers are off screen to a reader, as in a table view.
    void scrolledAcrossForAssistiveTechnology_data()
    {
        QTest::addColumn<bool>("title");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("column");
        QTest::newRow("fixed title") << true << 20 << 0;
        QTest::newRow("fixed cell") << false << 20 << 0;
        QTest::newRow("title right of the fixed one") << true << 60 << 2;
        QTest::newRow("cell right of the fixed one") << false << 60 << 2;
    }
    void scrolledAcrossForAssistiveTechnology()
    {
        QFETCH(bool, title);
        QFETCH(int, x);
        QFETCH(int, column);
        makeGrid(30);
        view->resize(220, 300);
        QTRY_VERIFY(view->horizontalScrollBar()->maximum() >= 100);
        // The time column (40 to 112 across the grid) now lies from -60 to 12: all of it that
        // shows lies under the fixed column. The id column shows from 12 on, beside it from 40.
        view->horizontalScrollBar()->setValue(100);
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(view.get());
        QAccessibleTableInterface *table = grid->tableInterface();

        const QWidget *area = title ? static_cast<QWidget *>(view->horizontalHeader()) : view->viewport();
        const QPoint point = area->mapToGlobal(QPoint(x, title ? 5 : 3 * RowHeight + 5));
        QAccessibleInterface *found = grid->childAt(point.x(), point.y());
        QVERIFY(found);
        QCOMPARE(found->role(), title ? QAccessible::ColumnHeader : QAccessible::Cell);
        QCOMPARE(found->tableCellInterface()->columnIndex(), column);
        QCOMPARE(found->tableCellInterface()->rowIndex(), title ? -1 : 3);
        QVERIFY(!found->state().invisible && !found->state().offscreen);

        QAccessibleInterface *covered = title ? grid->child(1) : table->cellAt(3, 1);
        QVERIFY(covered->state().invisible && covered->state().offscreen);
        QAccessibleInterface *beside = title ? grid->child(2) : table->cellAt(3, 2);
        QVERIFY(!beside->state().invisible && !beside->state().offscreen);
        QVERIFY(!view->isIndexShown(rows->index(3, 1)));
        QVERIFY(view->isIndexShown(rows->index(3, 2)));
    }

    // Grid lines along the cells' right and bottom edges; a selected cell in the highlight.
    void paintsGridAndSelection()
    {
        makeGrid(5);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(1, 2));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(0, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(2, 3));
        const QImage image = view->viewport()->grab().toImage();
        QStyleOptionViewItem option;
        option.initFrom(view.get());
        const QColor grid =
            QColor::fromRgba(QRgb(view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view.get())));
        QCOMPARE(image.pixelColor(columnLeft(2) - 1, RowHeight + 5), grid);
        QCOMPARE(image.pixelColor(columnLeft(1) + 30, 2 * RowHeight - 1), grid);
        // The style may shade the highlight: a selected cell shows other than the base colour
        // that an unselected one shows at the same place.
        const QColor base = view->palette().color(QPalette::Base);
        QCOMPARE(image.pixelColor(columnLeft(2) + 100, 4 * RowHeight + 2), base);
        QVERIFY(image.pixelColor(columnLeft(2) + 100, 2 * RowHeight + 2) != base);
        QVERIFY(image.pixelColor(columnLeft(3) + 100, 2) != base);
        QCOMPARE(image.pixelColor(columnLeft(4) + 80, 2), base);
    }
};

QTEST_MAIN(PaketGridViewTest)
#include "tst_PaketGridView.moc"
