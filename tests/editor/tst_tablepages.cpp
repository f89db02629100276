/*
 * Checks TablePages, which pairs a device node's tables with a list of page numbers. Tables are
 * built under one device node with the PageTrees helpers, and each table's type decides whether it
 * takes the next number.
 */
#include "editor/PageTrees.h"
#include "editor/TablePages.h"

#include <QTest>

class TablePagesTest : public QObject {
    Q_OBJECT
private slots:
    // A table of no page kind takes no number and does not shift the tables after it.
    void tablesOfPageKindsTakeTheNextNumber()
    {
        TreeNodes tree;
        TreeNode *device = PageTrees::device(tree, "Прибор");
        PageTrees::table(tree, device, "Общие", "table");
        PageTrees::table(tree, device, "Прочее", "tab");
        PageTrees::table(tree, device, "Ключи", "key");
        PageTrees::table(tree, device, "Пароли", "pass");

        // Of the types table, tab, key and pass, only tab is skipped, so 4, 5 and 6 go to Общие,
        // Ключи and Пароли in order.
        const QList<TablePage> pages = TablePages(device, {4, 5, 6});
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[0].table->text, QStringLiteral("Общие"));
        QCOMPARE(pages[0].number, 4);
        QCOMPARE(pages[1].table->text, QStringLiteral("Ключи"));
        QCOMPARE(pages[1].number, 5);
        QCOMPARE(pages[2].record->type, QStringLiteral("pass"));
        QCOMPARE(pages[2].number, 6);
    }

    void fewerNumbersThanTablesPairsWhatThereIs()
    {
        TreeNodes tree;
        TreeNode *device = PageTrees::device(tree, "Прибор");
        PageTrees::table(tree, device, "Первая", "table");
        PageTrees::table(tree, device, "Вторая", "table");
        // Pairing stops at the shorter side: one number gives one page, no numbers give none, and
        // a null device gives none.
        QCOMPARE(TablePages(device, {9}).size(), 1);
        QCOMPARE(TablePages(device, {}).size(), 0);
        QCOMPARE(TablePages(nullptr, {1}).size(), 0);
    }
};

QTEST_MAIN(TablePagesTest)
#include "tst_tablepages.moc"
