/*
 * Checks the catalogue window on its own and beside the main window. It covers how the main
 * window's action shows it, the fixed layout of its two trees, which tree may be edited, and that
 * reloading the catalogue tree clears the main window's current device only when that device's
 * node is freed. Each slot builds its windows on the stack, so no window or tree carries over from
 * one slot to the next.
 */
#include "CatalogueFiles.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTreeView.h"
#include "editor/MainForm.h"
#include "support/ProgramFolder.h"

#include <QAction>
#include <QSplitter>
#include <QTest>

using namespace CatalogueFiles;

// The catalogue window as the program shows it, beside the main window.
class ConfigWindowTest : public QObject {
    Q_OBJECT
private:
    ProgramFolder folder;

private slots:

    void viewMenuShowsTheWindow()
    {
        TMainForm mainForm;
        TConfigForm window(&mainForm);
        // Constructing a TConfigForm makes the global ConfigForm point at it; the other catalogue
        // tests reach the catalogue tree through that pointer.
        QCOMPARE(ConfigForm, &window);
        QVERIFY(mainForm.N23->isEnabled());
        mainForm.N23->trigger();
        QVERIFY(window.isVisible());
        QVERIFY(window.isWindow());
        QCOMPARE(window.windowTitle(), QStringLiteral("Конфигурация"));
        QCOMPARE(window.Splitter1->handleWidth(), 3);
        QCOMPARE(window.tvConfig->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(window.tvConfigFile->editTriggers() != QAbstractItemView::NoEditTriggers);
        // The catalogue path follows the main window's StartDir rather than the working directory.
        QCOMPARE(TConfigForm::CatalogueFileName(), QDir(mainForm.StartDir).filePath(QStringLiteral("devices.xml")));

        window.LoadXmlToTree(sampleCatalogue(), window.tvConfig);
        const QModelIndex first = window.tvConfig->model()->index(0, 0);
        QCOMPARE(first.data().toString(), QStringLiteral("Торнел-А"));
        QVERIFY(!first.data(Qt::DecorationRole).value<QIcon>().isNull());
    }

    // The file tree keeps its 189 pixels whatever the window's size; the catalogue takes the rest.
    void resizingGrowsTheCatalogueTree()
    {
        TConfigForm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.tvConfigFile->height(), 189);
        for (const int height : {600, 300}) {
            window.resize(298, height);
            // The catalogue tree gets the window height less the file tree's fixed 189 and the
            // 3-pixel splitter handle: 600 gives 408, 300 gives 108. QTRY_ is used because the
            // layout settles only after the resize is processed.
            QTRY_COMPARE(window.tvConfig->height(), height - 189 - 3);
            QCOMPARE(window.tvConfigFile->height(), 189);
        }
    }

    // A reload frees the catalogue's nodes: the shown device must not point at a freed one.
    void reloadForgetsTheShownDevice()
    {
        TMainForm mainForm;
        TConfigForm window(&mainForm);
        window.LoadXmlToTree(sampleCatalogue(), window.tvConfig);
        window.LoadXmlToTree(sampleCatalogue(), window.tvConfigFile);

        // A node of the file tree is not freed by a reload of the catalogue tree, so the main
        // window's pointer must come through unchanged.
        mainForm.CurrentDevice = window.tvConfigFile->Items()->firstTop();
        window.LoadXmlToTree(sampleCatalogue(), window.tvConfig);
        QCOMPARE(mainForm.CurrentDevice, window.tvConfigFile->Items()->firstTop());

        // This node belongs to the catalogue tree, which the next reload frees, so the pointer
        // must be cleared to null.
        mainForm.CurrentDevice = window.tvConfig->Items()->top(1);
        window.LoadXmlToTree(sampleCatalogue(), window.tvConfig);
        QVERIFY(!mainForm.CurrentDevice);
    }

    void fileTreeNodesCanBeRenamed()
    {
        TConfigForm window;
        window.LoadXmlToTree(sampleCatalogue(), window.tvConfigFile);
        QAbstractItemModel *model = window.tvConfigFile->model();
        // An edit through the model writes the new text into the tree node itself, which is what
        // the file tree's edit triggers allow.
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("Мой прибор"), Qt::EditRole));
        QCOMPARE(window.tvConfigFile->Items()->firstTop()->text, QStringLiteral("Мой прибор"));
    }
};

QTEST_MAIN(ConfigWindowTest)
#include "tst_config_window.moc"
