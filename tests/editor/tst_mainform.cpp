#include "PageTrees.h"
#include "catalogue/RecordTree.h"
#include "catalogue/RecordTreeView.h"
#include "editor/MainForm.h"
#include "link/UsbCan.h"
#include "support/ProgramFolder.h"

#include <QMenu>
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
        TreeNode *device = PageTrees::device(tree, QStringLiteral("А"), 1);
        PageTrees::table(tree, device, QStringLiteral("Т1"), QStringLiteral("table"));
        PageTrees::table(tree, device, QStringLiteral("Т2"), QStringLiteral("table"));
        form.BuildPages(device, nullptr, false);
        form.SelColumn = 3;
        form.SelRow = 2;
        form.SetStatusText(QStringLiteral("ячейка"));
    }

private:
    ProgramFolder folder;

private slots:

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
        form.BuildPages(device, nullptr, false);
        QCOMPARE(form.PageControl->count(), 3);
        QCOMPARE(form.PageNumbers, QList<int32_t>({4, 5, 6}));
        QCOMPARE(form.ActivePageNumber, 4);
        QCOMPARE(form.windowTitle(), QStringLiteral("ТОРНЕЛ-Prog    прибор Торнел-А  Адрес-5"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(form.PageControl->widget(i)->objectName(), QStringLiteral("ts%1").arg(i + 4));
            QCOMPARE(form.PageControl->widget(i)->property("tag").toInt(), i + 4);
        }
        QCOMPARE(form.PageControl->tabText(1), QStringLiteral("Таблица ключей"));
        QCOMPARE(form.FindControlByName(QStringLiteral("ts5"), form.PageControl, 1), form.PageControl->widget(1));
    }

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
        TreeNode *notDevice = tree.addChild(nullptr, QStringLiteral("Т"), std::make_shared<CTable>());
        form.BuildPages(notDevice, nullptr, false);
        QCOMPARE(form.windowTitle(), QStringLiteral("ТОРНЕЛ-Prog    прибор Т  Адрес-0"));
    }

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
        while (form.PageControl->count() > 0)
            delete form.PageControl->widget(0);
        QCOMPARE(form.ActivePageNumber, 1);
        QCOMPARE(form.SelColumn, 3);
        QCOMPARE(form.SelRow, 2);
        QCOMPARE(form.StatusText(), QStringLiteral("ячейка"));
    }

    void popupItemsFollowTheLink()
    {
        TMainForm form;
        form.PopupMenu1Popup();
        for (QAction *item : form.PopupMenu1->actions())
            QVERIFY(!item->isEnabled());
        UsbCan.Connected = true;
        TreeNodes tree;
        form.CurrentDevice = PageTrees::device(tree, QStringLiteral("Торнел-А"), 1, 14);
        form.PopupMenu1Popup();
        UsbCan.Connected = false;
        // Address changes and the factory reset are not part of this program yet: they stay
        // disabled rather than offer a command that does nothing.
        for (QAction *item : form.PopupMenu1->actions())
            QCOMPARE(item->isEnabled(), form.IsCommandBound(item));
    }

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

    void hiddenMonitorCommandIsInNoMenuOrToolBar()
    {
        TMainForm form;
        form.show();
        QVERIFY(!form.actPakets->isVisible());
        QWidget *button = form.ToolBar->widgetForAction(form.actPakets);
        QVERIFY(!button || !button->isVisible());
        QVERIFY(form.ToolBar->widgetForAction(form.actChangeAddrDev)->isVisible());
    }
};

QTEST_MAIN(MainFormTest)
#include "tst_mainform.moc"
