/*
 * Builds parameter pages from small catalogue and read-data trees made with the PageTrees helpers,
 * and checks the grids TMainForm puts on them. Most tests make a catalogue device with tables and
 * parameters, and optionally a read device whose table and parameter names match. They then call
 * BuildPages with both and a flag choosing read values or defaults. Next they find the grid of
 * page N by its name lvQ<N> and inspect its cells, not-read marks, row parameters and header. The
 * last two tests make a ParameterGrid directly, with no form, to check how its caption column
 * grows and how its cell edges are drawn.
 */
#include "PageTrees.h"

#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "platform/Exceptions.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QHeaderView>
#include <QTabWidget>
#include <QTest>

using namespace PageTrees;

namespace {

// Looks the grid up by the name lvQ<N> under the form's page control, three levels down; it
// returns null when that page has no grid, which tests use to check that a table got none.
ParameterGrid *gridOf(TMainForm &form, int pageNumber)
{
    return qobject_cast<ParameterGrid *>(
        form.FindControlByName(QStringLiteral("lvQ%1").arg(pageNumber), form.PageControl, 3));
}

} // namespace

// The parameter page: one grid row per parameter, cells by the display rules, the not-read
// marks, the loops count and the grid's generated controls.
class ParameterPageTest : public QObject {
    Q_OBJECT
private:
    // A member, so it lives as long as the test object and is in place for every slot.
    ProgramFolder folder;

private slots:

    // Each row gives a parameter's type, list items, min, max and formula, whether the value comes
    // from the read tree, and the text and kind the grid must show. A list matches values as
    // numbers ("03" finds 3 and shows B) and leaves an unmatched value as it is. A numeric value
    // is shifted by the formula and wrapped into min..max.
    void cellShowsValueByKind_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("items"); // value, name, value, name, ...
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("formula");
        QTest::addColumn<bool>("fromData"); // the source is a read value, else the default
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("kind");

        // Value and name pairs: 1 is A, 3 is B, -1 is M. The -1 item lets the row "list -1 is not
        // looked up" show that -1 is never matched, even when an item carries it.
        const QStringList ab{"1", "A", "3", "B", "-1", "M"};
        QTest::newRow("list item") << "список" << ab << 0 << 0 << 0 << true << "3"
                                   << "B" << 1;
        QTest::newRow("list compares numbers") << "список" << ab << 0 << 0 << 0 << true << "03"
                                               << "B" << 1;
        QTest::newRow("list without match") << "список" << ab << 0 << 0 << 0 << true << "5"
                                            << "5" << 1;
        QTest::newRow("list -1 is not looked up") << "список" << ab << 0 << 0 << 0 << true << "-1"
                                                  << "-1" << 1;
        QTest::newRow("list default") << "список" << ab << 0 << 0 << 0 << false << "1"
                                      << "A" << 1;
        // Items {"1", "10"} give value 1 the name 10. With formula 1 the row expects 11, so a name
        // that is a number is shifted like one.
        QTest::newRow("list item named by a number") << "список" << QStringList{"1", "10"} << 0 << 0 << 1 << true << "1"
                                                     << "11" << 1;
        QTest::newRow("boolean set") << "логический" << QStringList() << 0 << 1 << 0 << true << "+"
                                     << "+" << 2;
        QTest::newRow("boolean clear") << "логический" << QStringList() << 0 << 1 << 0 << true << " "
                                       << " " << 2;
        QTest::newRow("boolean default") << "логический" << QStringList() << 0 << 1 << 0 << false << "+"
                                         << "+" << 2;
        // Formula 1 adds one: a read 0 shows 1.
        QTest::newRow("numeric shifted") << "числовой" << QStringList() << 1 << 16 << 1 << true << "0"
                                         << "1" << 3;
        // 16 shifted to 17 lies past max 16 and wraps back to min 1.
        QTest::newRow("numeric wrapped") << "числовой" << QStringList() << 1 << 16 << 1 << true << "16"
                                         << "1" << 3;
        // Formula 0 and a value below min: -1 wraps to max 15.
        QTest::newRow("numeric below range") << "числовой" << QStringList() << 0 << 15 << 0 << true << "-1"
                                             << "15" << 3;
        // -65535 is shown unchanged, even with formula 3 and far outside 0..15.
        QTest::newRow("numeric missing marker") << "числовой" << QStringList() << 0 << 15 << 3 << true << "-65535"
                                                << "-65535" << 3;
        QTest::newRow("numeric default shifted") << "числовой" << QStringList() << 0 << 10 << 1 << false << "5"
                                                 << "6" << 3;
        QTest::newRow("text") << "текстовый" << QStringList() << 0 << 0 << 0 << true << "abc"
                              << "abc" << 0;
        // Without read data a system parameter shows its table's address rather than its own
        // default 99. Address 05 gives 5, and the next row's formula 2 turns it into 7.
        QTest::newRow("system default is the address") << "sys" << QStringList() << 0 << 255 << 0 << false << "99"
                                                       << "5" << 4;
        QTest::newRow("system address shifted") << "sys" << QStringList() << 0 << 255 << 2 << false << "99"
                                                << "7" << 4;
        QTest::newRow("system read") << "sys" << QStringList() << 0 << 255 << 0 << true << "12"
                                     << "12" << 4;
        // Type names match exactly: "SYS" is no "sys", so the kind is -1 and 300 shows as read,
        // even above max 1.
        QTest::newRow("unknown type") << "SYS" << QStringList() << 0 << 1 << 0 << true << "300"
                                      << "300" << -1;
    }

    void cellShowsValueByKind()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, items);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, formula);
        QFETCH(bool, fromData);
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QFETCH(int, kind);

        TreeNodes catalogue;
        TreeNode *dev = device(catalogue, QStringLiteral("Прибор"));
        TreeNode *tab = table(catalogue, dev, QStringLiteral("Т"), QStringLiteral("table"), 1, {"05"});
        // When the row reads data, the catalogue default is "0", so a shown value can only have
        // come from the read tree; otherwise the row's source is the default.
        TreeNode *par = parameter(catalogue, tab, QStringLiteral("П"), type, fromData ? QStringLiteral("0") : source,
                                  {min, max, formula});
        // Walks the flat list two at a time; i + 1 < size stops before a trailing value without a
        // name.
        for (int i = 0; i + 1 < items.size(); i += 2)
            item(catalogue, par, items[i + 1], items[i]);

        // The read tree repeats the table and parameter names under its own device and carries the
        // row's source as the parameter's value.
        TreeNodes read;
        TreeNode *readDevice = device(read, QStringLiteral("Прибор (1)"));
        value(read, parameter(read, table(read, readDevice, QStringLiteral("Т")), QStringLiteral("П"), type), source);

        TMainForm form;
        // The flag picks whether cells come from the read tree or from the catalogue defaults.
        form.BuildPages(dev, readDevice, fromData);
        ParameterGrid *grid = gridOf(form, 1);
        QVERIFY(grid);
        // Column 0 holds the caption, so the table's single value sits in column 1.
        QCOMPARE(grid->CellText(0, 1), shown);
        QCOMPARE(grid->RowParam(0)->Kind, kind);
        QCOMPARE(grid->RowParam(0)->Min, min);
        QCOMPARE(grid->RowParam(0)->Max, max);
        // Each value and name pair becomes one name on the row's parameter.
        QCOMPARE(grid->RowParam(0)->ItemNames.size(), items.size() / 2);
    }

    // Read values carry their node's image; -555 marks a value that was not received. Cells
    // beyond a parameter's values show defaults marked not read as well, and so does a row the
    // data lacks.
    void notReadMarksFollowTheReadValues()
    {
        TreeNodes catalogue;
        TreeNode *dev = device(catalogue, QStringLiteral("Прибор"));
        // Three columns at addresses 01, 02 and 03, which the address row shows as 1, 2 and 3 when
        // nothing is read for it.
        TreeNode *tab = table(catalogue, dev, QStringLiteral("Т"), QStringLiteral("table"), 3, {"01", "02", "03"});
        parameter(catalogue, tab, QStringLiteral("Адрес"), QStringLiteral("sys"), QString(), {0, 255, 0});
        parameter(catalogue, tab, QStringLiteral("Задержка"), QStringLiteral("числовой"), QStringLiteral("9"),
                  {0, 99, 0});

        TreeNodes read;
        TreeNode *readDevice = device(read, QStringLiteral("Прибор (1)"));
        TreeNode *readTable = table(read, readDevice, QStringLiteral("Т"));
        // Only the delay parameter is read, with two values: 4 received and 9 marked NotRead. The
        // third column gets none.
        TreeNode *delay = parameter(read, readTable, QStringLiteral("Задержка"), QStringLiteral("числовой"));
        value(read, delay, QStringLiteral("4"));
        value(read, delay, QStringLiteral("9"), GridCell::NotRead);

        TMainForm form;
        form.BuildPages(dev, readDevice, true);
        ParameterGrid *grid = gridOf(form, 1);
        // Two rows, one per catalogue parameter, and three value columns, whatever the read tree
        // holds.
        QCOMPARE(grid->RowCount(), 2);
        QCOMPARE(grid->ColumnCount(), 3);
        // The address row has no read values: defaults, marked.
        QCOMPARE(grid->CellText(0, 2), QStringLiteral("2"));
        QVERIFY(grid->IsNotRead(0, 2));
        // The received value keeps its text and shows image 3, the one its read node carries, with
        // no mark.
        QCOMPARE(grid->CellText(1, 1), QStringLiteral("4"));
        QCOMPARE(grid->CellImage(1, 1), 3);
        QVERIFY(!grid->IsNotRead(1, 1));
        QCOMPARE(grid->CellText(1, 2), QStringLiteral("9"));
        QVERIFY(grid->IsNotRead(1, 2));
        // Column 3 lies beyond the two read values, so it falls back to the default 9 and is
        // marked as well.
        QCOMPARE(grid->CellText(1, 3), QStringLiteral("9"));
        QVERIFY(grid->IsNotRead(1, 3));
        // The model reports the mark through ImageRole as GridCell::NotRead, the value the read
        // node carried.
        QCOMPARE(grid->gridModel()->index(1, 2).data(ParameterGridModel::ImageRole).toInt(), GridCell::NotRead);

        // Editing a cell keeps its mark.
        QVERIFY(grid->SetCellText(1, 2, QStringLiteral("5")));
        QCOMPARE(grid->CellText(1, 2), QStringLiteral("5"));
        QVERIFY(grid->IsNotRead(1, 2));
    }

    // Without data the first parameter of a multi-column table shows the column addresses
    // (through its item names when it is a list); with one column it shows its default. The
    // second parameter shows its default, also when it bears the first one's name.
    void firstParameterShowsColumnAddresses_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("second"); // the second parameter's name
        QTest::newRow("numeric") << "числовой" << 3 << QStringList{"10", "26", "255"} << "Другой";
        // The list parameter has an item valued 10, so address 0A shows that item's name. 1A (26)
        // and FF (255) match no item and show as numbers.
        QTest::newRow("list") << "список" << 3 << QStringList{"Десятый", "26", "255"} << "Другой";
        // With one column the first parameter shows its default 7 instead of address 0A.
        QTest::newRow("one column") << "числовой" << 1 << QStringList{"7"} << "Другой";
        // The second parameter shares the first one's name, yet only row 0 takes the addresses.
        QTest::newRow("a second of the first one's name")
            << "числовой" << 3 << QStringList{"10", "26", "255"} << "Номер";
    }

    void firstParameterShowsColumnAddresses()
    {
        QFETCH(QString, type);
        QFETCH(int, columns);
        QFETCH(QStringList, shown);
        QFETCH(QString, second);
        TreeNodes catalogue;
        TreeNode *dev = device(catalogue, QStringLiteral("Прибор"));
        // The addresses are cut to the column count, so one column keeps only 0A.
        TreeNode *tab = table(catalogue, dev, QStringLiteral("Т"), QStringLiteral("table"), columns,
                              QStringList{"0A", "1A", "FF"}.mid(0, columns));
        TreeNode *first = parameter(catalogue, tab, QStringLiteral("Номер"), type, QStringLiteral("7"), {0, 255, 0});
        // The item is added whatever the type; in the numeric rows it changes none of the expected
        // texts.
        item(catalogue, first, QStringLiteral("Десятый"), QStringLiteral("10"));
        parameter(catalogue, tab, second, QStringLiteral("числовой"), QStringLiteral("7"), {0, 255, 0});

        TMainForm form;
        // With no read device and the flag false, every cell comes from the catalogue.
        form.BuildPages(dev, nullptr, false);
        ParameterGrid *grid = gridOf(form, 1);
        for (int column = 1; column <= columns; ++column) {
            QCOMPARE(grid->CellText(0, column), shown[column - 1]);
            QCOMPARE(grid->CellText(1, column), QStringLiteral("7"));
            // Without data nothing stands in for a value not read.
            QVERIFY(!grid->IsNotRead(0, column));
            QVERIFY(!grid->IsNotRead(1, column));
        }
    }

    // Faulty catalogues and data trees: fewer addresses than columns, a data table that is
    // missing, data nodes and table children of the wrong kind. Nothing is read out of range.
    void incompleteTreesBuildWhatTheyCan()
    {
        TreeNodes catalogue;
        TreeNode *dev = device(catalogue, QStringLiteral("Прибор"));
        // Three columns but a single address, so the address row shows 0 for the two columns
        // without one.
        TreeNode *tab = table(catalogue, dev, QStringLiteral("Т"), QStringLiteral("table"), 3, {"0A"});
        parameter(catalogue, tab, QStringLiteral("Адрес"), QStringLiteral("sys"), QString(), {0, 255, 0});
        parameter(catalogue, tab, QStringLiteral("Время"), QStringLiteral("числовой"), QStringLiteral("1"), {0, 99, 0});
        // A key child of the table, no parameter, still gets a grid row.
        key(catalogue, tab, 2, QStringLiteral("Чужой"), 0);
        // A second table that the read tree lacks becomes page 2.
        TreeNode *other = table(catalogue, dev, QStringLiteral("Без данных"));
        parameter(catalogue, other, QStringLiteral("Время"), QStringLiteral("числовой"), QStringLiteral("3"),
                  {0, 99, 0});

        TreeNodes read;
        TreeNode *readDevice = device(read, QStringLiteral("Прибор (1)"));
        TreeNode *readTime =
            parameter(read, table(read, readDevice, QStringLiteral("Т")), QStringLiteral("Время"), "числовой");
        // The read parameter's first child is a key, not a value; the value 4 after it still fills
        // column 1.
        key(read, readTime, 2, QStringLiteral("не значение"), 0);
        value(read, readTime, QStringLiteral("4"));

        TMainForm form;
        form.BuildPages(dev, readDevice, true);
        ParameterGrid *grid = gridOf(form, 1);
        // Three rows: the two parameters and the key child.
        QCOMPARE(grid->RowCount(), 3);
        QCOMPARE(grid->CellText(0, 1), QStringLiteral("10"));
        QCOMPARE(grid->CellText(0, 2), QStringLiteral("0"));
        QCOMPARE(grid->CellText(0, 3), QStringLiteral("0"));
        QCOMPARE(grid->CellText(1, 1), QStringLiteral("4"));
        // Only one value is read, so column 2 shows the default 1.
        QCOMPARE(grid->CellText(1, 2), QStringLiteral("1"));
        // A child that is no parameter keeps its row, read-only and empty.
        QCOMPARE(grid->RowCaption(2), QStringLiteral("Чужой"));
        QCOMPARE(grid->RowParam(2)->Kind, int(CParam::NoKind));
        QCOMPARE(grid->CellText(2, 1), QString());
        // The data tree has no such table: defaults, marked.
        QCOMPARE(gridOf(form, 2)->CellText(0, 1), QStringLiteral("3"));
        QVERIFY(gridOf(form, 2)->IsNotRead(0, 1));

        // Cells that do not exist.
        QCOMPARE(grid->CellText(3, 1), QString());
        QCOMPARE(grid->CellText(0, 4), QString());
        QCOMPARE(grid->CellImage(-1, 1), GridCell::NoImage);
        QVERIFY(!grid->RowParam(3));
        QVERIFY(!grid->SetCellText(0, 0, QStringLiteral("x")));
    }

    // A list item value or a table address that is no number stops the build with the
    // conversion error, for the caller to show.
    void brokenCatalogueRaises_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("address");
        // The added item's value is no number.
        QTest::newRow("item value") << "список"
                                    << "01";
        // ZZ is no number, so the table address cannot be converted.
        QTest::newRow("table address") << "sys"
                                       << "ZZ";
    }

    void brokenCatalogueRaises()
    {
        QFETCH(QString, type);
        QFETCH(QString, address);
        TreeNodes catalogue;
        TreeNode *dev = device(catalogue, QStringLiteral("Прибор"));
        TreeNode *tab = table(catalogue, dev, QStringLiteral("Т"), QStringLiteral("table"), 1, {address});
        TreeNode *par = parameter(catalogue, tab, QStringLiteral("П"), type, QStringLiteral("2"));
        item(catalogue, par, QStringLiteral("Один"), QStringLiteral("один"));
        TMainForm form;
        // BuildPages lets EConvertError through to the caller instead of handling it.
        QVERIFY_THROWS_EXCEPTION(EConvertError, form.BuildPages(dev, nullptr, false));
    }

    void loopsTableSetsLoopCount_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withParameters");
        QTest::addColumn<int>("loopCount");
        // Per this row, the name is compared after trimming and regardless of case. The loop count
        // becomes the table's column count, 4.
        QTest::newRow("blanks and capitals") << " Шлейфы " << true << 4;
        // A different name leaves the count at 0.
        QTest::newRow("another name") << "шлейфы 1" << true << 0;
        // A matching table without parameters gets no grid and sets no count.
        QTest::newRow("no parameters") << "шлейфы" << false << 0;
    }

    void loopsTableSetsLoopCount()
    {
        QFETCH(QString, name);
        QFETCH(bool, withParameters);
        QFETCH(int, loopCount);
        TreeNodes catalogue;
        TreeNode *dev = device(catalogue, QStringLiteral("Прибор"));
        TreeNode *tab = table(catalogue, dev, name, QStringLiteral("table"), 4, {"01", "02", "03", "04"});
        if (withParameters)
            parameter(catalogue, tab, QStringLiteral("Тип шлейфа"), QStringLiteral("список"));
        TMainForm form;
        // Set beforehand, so every row shows that it is replaced, even by 0.
        form.LoopCount = 9;
        form.BuildPages(dev, nullptr, false);
        QCOMPARE(form.LoopCount, loopCount);
        QCOMPARE(gridOf(form, 1) != nullptr, withParameters);
    }

    // The grid lvQ<N> belongs to its page, its four editors to the grid: made on the first edit,
    // hidden but the one opened.
    void gridAndEditorsAreNamedAndOwned()
    {
        TreeNodes catalogue;
        TreeNode *dev = device(catalogue, QStringLiteral("Прибор"));
        // An empty first table makes page 1 without a grid, so the grid lands on page 2 as lvQ2.
        table(catalogue, dev, QStringLiteral("Пустая"));
        // Two columns, each made 64 pixels wide by the last argument.
        TreeNode *tab = table(catalogue, dev, QStringLiteral("Т"), QStringLiteral("table"), 2, {"01", "02"}, 64);
        parameter(catalogue, tab, QStringLiteral("Короткий"), QStringLiteral("числовой"));
        // Sixty wide letters, wider than CaptionColumnWidth, so column 0 has to grow.
        const QString longCaption(60, u'Ш');
        parameter(catalogue, tab, longCaption, QStringLiteral("числовой"));

        TMainForm form;
        form.BuildPages(dev, nullptr, false);
        QVERIFY(!gridOf(form, 1));
        ParameterGrid *grid = gridOf(form, 2);
        QVERIFY(grid);
        // Found two levels down, the grid is a direct child of the page widget.
        QCOMPARE(form.FindControlByName(QStringLiteral("lvQ2"), form.PageControl, 2), grid);
        QCOMPARE(grid->parentWidget(), form.PageControl->widget(1));
        const QStringList editors{QStringLiteral("edit2"), QStringLiteral("cb2"), QStringLiteral("medit2"),
                                  QStringLiteral("ud2")};
        // Before any edit no editor exists, even three levels down.
        for (const QString &name : editors)
            QVERIFY2(!form.FindControlByName(name, form.PageControl, 3), qPrintable(name));

        // Page 2 is shown and exposed so that visualRect and the double click reach the grid.
        form.PageControl->setCurrentIndex(1);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint numericCell = grid->visualRect(grid->model()->index(0, 1)).center();
        // Double-clicking the numeric cell creates all four editors as children of the grid. Of
        // these, edit2 and cb2 stay hidden while medit2 and ud2 are shown.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, numericCell);
        for (const QString &name : editors) {
            // The editors are not found at depth 2 because they belong to the grid, not the page.
            QVERIFY2(!form.FindControlByName(name, form.PageControl, 2), qPrintable(name));
            auto *editor = qobject_cast<QWidget *>(form.FindControlByName(name, form.PageControl, 3));
            QVERIFY2(editor, qPrintable(name));
            QCOMPARE(editor->isHidden(), name == editors[0] || name == editors[1]);
        }

        QHeaderView *header = grid->horizontalHeader();
        QCOMPARE(grid->gridModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Конфигурационные параметры"));
        // Value columns take the width given to the table.
        QCOMPARE(header->sectionSize(1), 64);
        QCOMPARE(header->sectionSize(2), 64);
        // Column 0 has grown to the widest caption plus 10, measured in the window's font.
        const int widest = QFontMetrics(form.font()).horizontalAdvance(longCaption);
        QVERIFY(widest > ParameterGrid::CaptionColumnWidth);
        // Width plus 10, the same rule captionColumnOnlyGrows traces with plain numbers.
        QCOMPARE(header->sectionSize(0), widest + 10);
    }

    void captionColumnOnlyGrows()
    {
        // One value column of 50; the caption column starts at 200.
        ParameterGrid grid(1, 50);
        QCOMPARE(grid.captionColumnWidth(), 200);
        // A width of 199 changes nothing, 200 makes the column 200 + 10 = 210, and the later 100
        // never narrows it.
        grid.FitCaptionColumn(199);
        QCOMPARE(grid.captionColumnWidth(), 200);
        grid.FitCaptionColumn(200);
        QCOMPARE(grid.captionColumnWidth(), 210);
        grid.FitCaptionColumn(100);
        // Replacing the rows keeps the grown width, and default rows without cells read as empty.
        grid.SetRows(std::vector<GridRow>(3));
        QCOMPARE(grid.captionColumnWidth(), 210);
        QCOMPARE(grid.horizontalHeader()->sectionSize(0), 210);
        QCOMPARE(grid.CellText(2, 1), QString());
    }

    // The delegate draws each cell's edges itself: a value cell's grid lines right and below, the
    // caption cell's raised button, on exactly these pixels.
    void cellEdgesAreDrawnOnTheirPixels()
    {
        // Two value columns of 50 and two captioned rows. With no form, the grid's own palette
        // gives the colours.
        ParameterGrid grid(2, 50);
        std::vector<GridRow> rows(2);
        rows[0].caption = rows[1].caption = QStringLiteral("П");
        grid.SetRows(std::move(rows));
        // The grid is sized so both rows fit; grab then paints the viewport into an image without
        // showing the grid.
        grid.resize(400, 200);
        const QImage image = grid.viewport()->grab().toImage();
        const QPalette &palette = grid.palette();
        const QColor dark = palette.color(QPalette::Dark);
        const QColor light = palette.color(QPalette::Light);
        const QColor evenRow(Qt::white);

        // Row 1 is used so that the pixels just above its top lie in row 0, where the expected
        // fill is white.
        const QRect value = grid.visualRect(grid.model()->index(1, 1));
        const QRect caption = grid.visualRect(grid.model()->index(1, 0));
        const struct {
            QPoint at;
            QColor colour;
        } pixels[] = {
            {{value.left(), value.bottom()}, dark},
            {{value.right(), value.bottom()}, dark},
            {{value.right(), value.top() - 1}, dark}, // the line reaches into the row above
            {{value.right() - 1, value.top() + 1}, QColor(0xF0, 0xF0, 0xF0)},
            {{value.left() + 1, value.bottom() - 1}, QColor(0xF0, 0xF0, 0xF0)},
            {{caption.left() + 3, caption.bottom()}, dark},
            {{caption.right() - 1, caption.top() + 3}, dark},
            {{caption.right() - 1, caption.top() - 1}, dark},
            {{caption.left(), caption.top() + 3}, light},
            {{caption.left(), caption.bottom()}, light},
            {{caption.right() - 2, caption.top()}, light},
            {{caption.right(), caption.top() + 3}, QColor(0xF0, 0xF0, 0xF0)},
            {{value.right() - 1, value.top() - 2}, evenRow},
        };
        // Colours are compared by rgb(), so alpha plays no part, and a mismatch names the pixel
        // and both colours.
        for (const auto &pixel : pixels) {
            const QColor drawn = image.pixelColor(pixel.at);
            QVERIFY2(drawn.rgb() == pixel.colour.rgb(), qPrintable(QStringLiteral("(%1, %2) is %3, not %4")
                                                                       .arg(pixel.at.x())
                                                                       .arg(pixel.at.y())
                                                                       .arg(drawn.name(), pixel.colour.name())));
        }
    }
};

QTEST_MAIN(ParameterPageTest)
#include "tst_parameterpage.moc"
