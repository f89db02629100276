#include "editor/MainForm.h"
#include "link/ShowPaketsForm.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QScreen>
#include <QTest>
#include <memory>

// The main window's commands that open the About window, the settings dialog and the monitor.
class WindowCommandsTest : public QObject {
    Q_OBJECT

    ProgramFolder folder;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TShowPaketsForm> monitor;

private slots:
    void init()
    {
        form = std::make_unique<TMainForm>();
        monitor = std::make_unique<TShowPaketsForm>(form.get());
        ShowPaketsForm = monitor.get();
        // The monitor's command shows where the settings ask for it.
        form->actPakets->setVisible(true);
    }

    void cleanup()
    {
        ShowPaketsForm = nullptr;
        monitor.reset();
        form.reset();
    }

    void dialogsOpenModally_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("closeWith");
        QTest::newRow("about") << "actAbout"
                               << "TAboutForm"
                               << "btnOk";
        QTest::newRow("settings") << "actSettings"
                                  << "TSettingsForm"
                                  << "btnCancel";
    }
    void dialogsOpenModally()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(QString, closeWith);
        auto *action = form->findChild<QAction *>(command);
        QVERIFY(action && action->isEnabled());
        form->show();
        ModalAnswerer answers;
        answers.click(closeWith);
        action->trigger();
        QCOMPARE(answers.windows().size(), 1);
        QCOMPARE(answers.windows().first().className, window);
        QCOMPARE(answers.unexpected(), 0);
    }

    // The monitor stands at the screen's left edge, the main window right of it, of one height;
    // when the main window's left edge leaves room, the command puts the monitor just left of it.
    void monitorPlacement()
    {
        QVERIFY(form->actPakets->isEnabled());
        const QRect screen = form->screen()->geometry();
        const int wide = screen.width() - 100;
        form->setGeometry(screen.left() + 300, screen.top() + 50, wide, 400);
        form->show();
        form->actPakets->trigger();
        QVERIFY(monitor->isVisible());
        const int width = monitor->frameGeometry().width();
        // Too wide to stand beside the monitor, the main window is narrowed (as far as it goes).
        QVERIFY(form->frameGeometry().width() < wide);
        QCOMPARE(form->x(), width);
        QCOMPARE(monitor->frameGeometry().height(), form->frameGeometry().height());
        // The main window's left edge is no farther than the monitor is wide: left 0.
        QCOMPARE(monitor->pos(), QPoint(0, form->y()));

        form->move(width + 150, 80);
        form->actPakets->trigger();
        QCOMPARE(monitor->pos(), QPoint(150, 80));
    }

    void maximisedMainWindowIsMadeNormal()
    {
        form->showMaximized();
        QTRY_VERIFY(form->isMaximized());
        form->actPakets->trigger();
        QTRY_VERIFY(!form->isMaximized());
        QCOMPARE(form->y(), 0);
        QCOMPARE(form->frameGeometry().height(), form->screen()->geometry().height() - 30);
    }
};

QTEST_MAIN(WindowCommandsTest)
#include "tst_windowcommands.moc"
