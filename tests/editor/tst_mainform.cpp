/*
 * Tests the page framework of TMainForm. BuildPages turns each table of a device node into a tab,
 * with numbers that keep counting across builds, and sets the window caption from the device's
 * name and address. Switching tabs clears the selection and the status text, while deleting pages
 * does not. PopupMenu1Popup enables the address-change and factory-reset items from the global
 * UsbCan.Connected flag and the type of the shown device. Other tests cover the status bar's menu
 * item, the status panel and the hidden monitor command. Each test makes its own form. Tests that
 * set UsbCan.Connected reset it to false before their checks.
 */
#include "PageTrees.h"
#include "catalogue/RecordTree.h"
#include "catalogue/RecordTreeView.h"
#include "editor/MainForm.h"
#include "link/UsbCan.h"
#include "support/ProgramFolder.h"

#include <QAccessible>
#include <QMenu>
#include <QTabBar>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

// The page framework: page names, tags and numbers, the caption, the pop-up menu's rules.
class MainFormTest : public QObject {
    Q_OBJECT

    // Two parameter pages, a selected cell and a status text.
    static void showTwoPagesWithASelection(TMainForm &form, TreeNodes &tree)
    {
        // Address 1; the two tables become pages 1 and 2 of a fresh form.
        TreeNode *device = PageTrees::device(tree, QStringLiteral("А"), 1);
        PageTrees::table(tree, device, QStringLiteral("Т1"), QStringLiteral("table"));
        PageTrees::table(tree, device, QStringLiteral("Т2"), QStringLiteral("table"));
        form.BuildPages(device, nullptr, false);
        // The selection and status are set after the build, so a later switch or page deletion can
        // be checked against 3, 2 and the text.
        form.SelColumn = 3;
        form.SelRow = 2;
        form.SetStatusText(QStringLiteral("ячейка"));
    }

private:
    ProgramFolder folder;

private slots:

    // A new form has no pages and no device. Saving is disabled and Excel export enabled, the key
    // buffer exists but is hidden, and the start folder is the current one.
    void startsEmpty()
    {
        TMainForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("ТОРНЕЛ-Prog"));
        QCOMPARE(form.PageControl->count(), 0);
        QVERIFY(!form.CurrentDevice);
        QVERIFY(!form.actSaveFile->isEnabled());
        QVERIFY(form.actExportExcel->isEnabled());
        QVERIFY(form.KeyBuffer && !form.KeyBuffer->isVisible());
        QCOMPARE(form.StartDir, QDir::currentPath());
        QVERIFY(form.findChild<QWidget *>(QStringLiteral("btnRead")));
        QVERIFY(form.findChild<QWidget *>(QStringLiteral("ToolButton7")));
    }

    void pagesAreNumberedForTheWholeRun()
    {
        TMainForm form;
        TreeNodes tree;
        TreeNode *device = PageTrees::device(tree, QStringLiteral("Торнел-А"), 5);
        PageTrees::table(tree, device, QStringLiteral("Параметры"), QStringLiteral("table"));
        PageTrees::table(tree, device, QStringLiteral("Таблица ключей"), QStringLiteral("key"));
        PageTrees::table(tree, device, QStringLiteral("Пароли"), QStringLiteral("pass"));
        form.BuildPages(device, nullptr, false);
        // The second build replaces the three pages, but numbering goes on: the new pages are 4, 5
        // and 6, and the first of them becomes active.
        form.BuildPages(device, nullptr, false);
        QCOMPARE(form.PageControl->count(), 3);
        QCOMPARE(form.PageNumbers, QList<int32_t>({4, 5, 6}));
        QCOMPARE(form.ActivePageNumber, 4);
        QCOMPARE(form.windowTitle(), QStringLiteral("ТОРНЕЛ-Prog    прибор Торнел-А  Адрес-5"));
        for (int i = 0; i < 3; ++i) {
            // Each page is named "ts" plus its number and carries the same number in its tag
            // property.
            QCOMPARE(form.PageControl->widget(i)->objectName(), QStringLiteral("ts%1").arg(i + 4));
            QCOMPARE(form.PageControl->widget(i)->property("tag").toInt(), i + 4);
        }
        QCOMPARE(form.PageControl->tabText(1), QStringLiteral("Таблица ключей"));
        // Depth 1 is enough to find a page among the tab control's own children.
        QCOMPARE(form.FindControlByName(QStringLiteral("ts5"), form.PageControl, 1), form.PageControl->widget(1));
    }

    // Catalogue names are data: a tab shows "&" as written, never as a shortcut mark.
    void tabsShowTableNamesAsWritten()
    {
        TMainForm form;
        TreeNodes tree;
        TreeNode *device = PageTrees::device(tree, QStringLiteral("Прибор"), 2);
        PageTrees::table(tree, device, QStringLiteral("Общие & прочие"), QStringLiteral("table"));
        PageTrees::table(tree, device, QStringLiteral("A&&B"), QStringLiteral("key"));
        form.BuildPages(device, nullptr, false);
        // The accessible names are read, and they must equal the raw table names, a single "&" and
        // the doubled "&&" alike.
        QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(form.PageControl->tabBar());
        QVERIFY(tabs && tabs->childCount() >= 2);
        QCOMPARE(tabs->child(0)->text(QAccessible::Name), QStringLiteral("Общие & прочие"));
        QCOMPARE(tabs->child(1)->text(QAccessible::Name), QStringLiteral("A&&B"));
    }

    // A table of kind "tab" still gets a tab, but no number: the numbers 1 and 2 go to the other
    // two tables, and the middle page has no name and tag 0.
    void unknownTableKindGetsAnEmptyPage()
    {
        TMainForm form;
        TreeNodes tree;
        TreeNode *device = PageTrees::device(tree, QStringLiteral("Прибор"), 2);
        PageTrees::table(tree, device, QStringLiteral("А"), QStringLiteral("table"));
        PageTrees::table(tree, device, QStringLiteral("Б"), QStringLiteral("tab"));
        PageTrees::table(tree, device, QStringLiteral("В"), QStringLiteral("key"));
        form.BuildPages(device, nullptr, false);
        QCOMPARE(form.PageControl->count(), 3);
        QCOMPARE(form.PageNumbers, QList<int32_t>({1, 2}));
        QCOMPARE(form.PageControl->widget(1)->objectName(), QString());
        QCOMPARE(form.PageControl->widget(1)->property("tag").toInt(), 0);
    }

    // A device with no tables removes all pages yet leaves ActivePageNumber at 1; the caption
    // still follows the new device and its address 9.
    void deviceWithoutTablesKeepsTheActivePage()
    {
        TMainForm form;
        TreeNodes tree;
        TreeNode *full = PageTrees::device(tree, QStringLiteral("А"), 1);
        PageTrees::table(tree, full, QStringLiteral("Т"), QStringLiteral("table"));
        form.BuildPages(full, nullptr, false);
        TreeNode *empty = PageTrees::device(tree, QStringLiteral("Пустой"), 9);
        form.BuildPages(empty, nullptr, false);
        QCOMPARE(form.PageControl->count(), 0);
        QCOMPARE(form.ActivePageNumber, 1);
        QCOMPARE(form.windowTitle(), QStringLiteral("ТОРНЕЛ-Prog    прибор Пустой  Адрес-9"));
    }

    // A node that carries no device record still builds its pages, with address 0.
    void nodeOfAnotherKindIsNoDevice()
    {
        TMainForm form;
        TreeNodes tree;
        // The record is a CTable, so the caption reads address 0.
        TreeNode *notDevice = tree.addChild(nullptr, QStringLiteral("Т"), std::make_shared<CTable>());
        form.BuildPages(notDevice, nullptr, false);
        QCOMPARE(form.windowTitle(), QStringLiteral("ТОРНЕЛ-Prog    прибор Т  Адрес-0"));
    }

    // Index 1 holds page 2. The switch resets the selection to -1, -1 and empties the status text.
    void switchingPagesClearsSelectionAndStatus()
    {
        TMainForm form;
        TreeNodes tree;
        showTwoPagesWithASelection(form, tree);
        form.PageControl->setCurrentIndex(1);
        QCOMPARE(form.ActivePageNumber, 2);
        QCOMPARE(form.SelColumn, -1);
        QCOMPARE(form.SelRow, -1);
        QCOMPARE(form.StatusText(), QString());
    }

    // A read frees the pages when it starts; that is no page switch.
    void freeingPagesIsNoSwitch()
    {
        TMainForm form;
        TreeNodes tree;
        showTwoPagesWithASelection(form, tree);
        // Deleting a page widget also removes its tab; the loop runs until none is left.
        while (form.PageControl->count() > 0)
            delete form.PageControl->widget(0);
        QCOMPARE(form.ActivePageNumber, 1);
        QCOMPARE(form.SelColumn, 3);
        QCOMPARE(form.SelRow, 2);
        QCOMPARE(form.StatusText(), QStringLiteral("ячейка"));
    }

    // Address changes for every device once the link is open; the factory reset only for a
    // shown device of type 14.
    void popupItemsFollowTheLink_data()
    {
        QTest::addColumn<bool>("connected");
        // Type 14 is the only one that enables the factory reset; 21 stands for any other type.
        QTest::addColumn<int>("shownType"); // -1: no device shown
        QTest::addColumn<bool>("addressItems");
        QTest::addColumn<bool>("factoryReset");
        QTest::newRow("not connected, type 14 shown") << false << 14 << false << false;
        QTest::newRow("not connected, nothing shown") << false << -1 << false << false;
        QTest::newRow("connected, type 14 shown") << true << 14 << true << true;
        QTest::newRow("connected, type 21 shown") << true << 21 << true << false;
        QTest::newRow("connected, nothing shown") << true << -1 << true << false;
    }

    void popupItemsFollowTheLink()
    {
        QFETCH(bool, connected);
        QFETCH(int, shownType);
        QFETCH(bool, addressItems);
        QFETCH(bool, factoryReset);
        TMainForm form;
        // Each item starts in the state it must leave.
        for (QAction *item : {form.ChangeAddrDevice, form.ChangeAddrSense, form.ChangeAddrModule})
            item->setEnabled(!addressItems);
        form.DefaultSettings_Tornel_A->setEnabled(!factoryReset);
        TreeNodes tree;
        // With -1, CurrentDevice stays null.
        if (shownType >= 0)
            form.CurrentDevice = PageTrees::device(tree, QStringLiteral("Прибор"), 1, shownType);
        // The flag is reset right after the call and before any QCOMPARE, so a failing check
        // cannot leave it set for later tests.
        UsbCan.Connected = connected;
        form.PopupMenu1Popup();
        UsbCan.Connected = false;
        QCOMPARE(form.ChangeAddrDevice->isEnabled(), addressItems);
        QCOMPARE(form.ChangeAddrSense->isEnabled(), addressItems);
        QCOMPARE(form.ChangeAddrModule->isEnabled(), addressItems);
        QCOMPARE(form.DefaultSettings_Tornel_A->isEnabled(), factoryReset);
    }

    // The pop-up's items wait for the menu to open before the rule enables them: no shortcut or
    // trigger reaches an address change or a factory reset before it has been asked.
    void popupItemsStartDisabledUntilTheMenuOpens()
    {
        TMainForm form;
        const QList<QAction *> items = form.PopupMenu1->actions();
        // Three address items and the factory reset; all must start disabled.
        QCOMPARE(items.size(), 4);
        for (QAction *item : items)
            QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
        TreeNodes tree;
        // Connected with a type-14 device is the one case that enables all four items.
        form.CurrentDevice = PageTrees::device(tree, QStringLiteral("Торнел-А"), 1, 14);
        UsbCan.Connected = true;
        form.PopupMenu1Popup();
        UsbCan.Connected = false;
        for (QAction *item : items)
            QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    }

    // The item starts checked, and each trigger toggles the bar; the form is shown so that
    // isVisible reflects the toggle.
    void statusBarFollowsItsMenuItem()
    {
        TMainForm form;
        form.show();
        QVERIFY(form.miStatusBar->isChecked());
        form.miStatusBar->trigger();
        QVERIFY(!form.StatusBar->isVisible());
        form.miStatusBar->trigger();
        QVERIFY(form.StatusBar->isVisible());
    }

    // The status bar's one panel carries the grids' texts: pointing at a menu item or a tool
    // button leaves it standing.
    void pointingAtCommandsKeepsTheGridStatus()
    {
        TMainForm form;
        form.show();
        // Waits until the window is exposed, so visibility checks see real widget state.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SetStatusText(QStringLiteral("ячейка"));
        auto *panel = form.findChild<QWidget *>(QStringLiteral("StatusPanel0"));
        QVERIFY(panel && panel->isVisible());
        // findChildren searches all levels, so submenus' actions are included too.
        const QList<QMenu *> menus = form.menuBar()->findChildren<QMenu *>();
        QList<QAction *> commands = form.ToolBar->actions();
        for (const QMenu *menu : menus)
            commands += menu->actions();
        for (QAction *command : commands) {
            // Each action's status tip is sent to the form; the panel must stay visible and keep
            // the grid's text.
            command->showStatusText(&form);
            QVERIFY2(panel->isVisible(), qPrintable(command->text()));
            QCOMPARE(form.StatusText(), QStringLiteral("ячейка"));
        }
    }

    void hiddenMonitorCommandIsInNoMenuOrToolBar()
    {
        TMainForm form;
        form.show();
        // The action itself is hidden, and its tool-bar button, if any, is not visible.
        QVERIFY(!form.actPakets->isVisible());
        QWidget *button = form.ToolBar->widgetForAction(form.actPakets);
        QVERIFY(!button || !button->isVisible());
        // A check that the tool-bar buttons show at all, so the hidden button above proves
        // something.
        QVERIFY(form.ToolBar->widgetForAction(form.actChangeAddrDev)->isVisible());
    }
};

QTEST_MAIN(MainFormTest)
#include "tst_mainform.moc"
