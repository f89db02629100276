/*
 * Tests the About window. They cover the version record that GetVersionInfo reads from the
 * compiled-in tornel_version resource, the texts and size of TAboutForm, and whether every label
 * fits. They also cover dragging the frameless window by its picture and closing it with Return.
 * The mouse helper builds mouse events from screen positions and sends them straight to a widget,
 * so a drag can be played out step by step without a real pointer.
 */
#include "app/AboutForm.h"
#include "app/MessageDialog.h"
#include "app/VersionInfo.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

// The mouse at a place of the screen, as the window system reports it.
void mouse(QWidget *target, QEvent::Type type, const QPoint &global, Qt::MouseButton button, Qt::MouseButtons held)
{
    // The local position is derived from the global one, so both agree whichever of the two the
    // form reads.
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class AboutFormTest : public QObject {
    Q_OBJECT
private slots:
    void versionRecord()
    {
        // legal starts non-empty so the empty result shows that GetVersionInfo overwrote it.
        QString product, file, legal = QStringLiteral("untouched"), company;
        GetVersionInfo(&product, &file, &legal, &company);
        QCOMPARE(product, QStringLiteral("Торнел-Prog"));
        QCOMPARE(file, QStringLiteral("1.0.10.6"));
        QCOMPARE(legal, QString());
        QVERIFY(!company.isEmpty());
        // Texts not asked for are no trouble.
        GetVersionInfo(nullptr, &file, nullptr, nullptr);
        QCOMPARE(file, QStringLiteral("1.0.10.6"));
    }

    void showsTheVersion()
    {
        TAboutForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(form.size(), QSize(350, 300));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        form.show();
        QCOMPARE(form.Label_Version->text(), QStringLiteral("Версия: 1.0.10.6"));
        QCOMPARE(form.Label4->text(), QStringLiteral("приборов ИСБ \"Торнел\""));
        QCOMPARE(form.btnOk->text(), QStringLiteral("  OK"));
        QVERIFY(form.btnOk->isDefault());
        QVERIFY(!form.Label5->isVisible());
    }

    void withoutTheRecordTheVersionIsEmpty()
    {
        // Unloads the version resource so no record can be found. It is loaded again before the
        // first QCOMPARE, because a failing QCOMPARE returns at once and would leave the resource
        // missing for the tests that follow.
        Q_CLEANUP_RESOURCE(tornel_version);
        QString file = QStringLiteral("untouched");
        GetVersionInfo(nullptr, &file, nullptr, nullptr);
        TAboutForm form;
        form.show();
        const QString shown = form.Label_Version->text();
        Q_INIT_RESOURCE(tornel_version);
        // Without the record the output is left as it was rather than cleared, while the form
        // still shows its prefix.
        QCOMPARE(file, QStringLiteral("untouched"));
        QCOMPARE(shown, QStringLiteral("Версия: "));
    }

    // Whatever faces stand in for the designed fonts, every text stays inside the window and
    // clear of the OK button.
    void textsStayInside()
    {
        TAboutForm form;
        form.show();
        for (const QLabel *label :
             {form.Label1, form.Label2, form.Label3, form.Label4, form.Label6, form.Label_Version}) {
            // Each check carries the label's object name as its failure message, so a failure
            // names the offending label.
            QVERIFY2(form.rect().contains(label->geometry()), qPrintable(label->objectName()));
            QVERIFY2(!label->geometry().intersects(form.btnOk->geometry()), qPrintable(label->objectName()));
            // A text wider than its label would be cut off, even though its geometry lies inside
            // the window.
            QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->objectName()));
        }
    }

    void dragByThePicture_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QPoint>("moved");
        QTest::newRow("left button") << Qt::LeftButton << false << QPoint(30, 20);
        QTest::newRow("right button") << Qt::RightButton << false << QPoint(30, 20);
        // A maximised window is expected not to move at all.
        QTest::newRow("maximised") << Qt::LeftButton << true << QPoint(0, 0);
    }
    void dragByThePicture()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, maximised);
        QFETCH(QPoint, moved);
        TAboutForm form;
        if (maximised)
            form.showMaximized();
        else
            form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint start = form.pos();
        // The drag starts at point 100,100 of the picture, taken in screen coordinates.
        const QPoint at = form.imageAbout->mapToGlobal(QPoint(100, 100));
        mouse(form.imageAbout, QEvent::MouseButtonPress, at, button, button);
        // Moves carry NoButton as the changing button and the held button in the buttons mask, as
        // Qt mouse moves do. The first step goes to 10,5, but only the last position counts: the
        // window must end exactly `moved` from where it started.
        mouse(form.imageAbout, QEvent::MouseMove, at + QPoint(10, 5), Qt::NoButton, button);
        mouse(form.imageAbout, QEvent::MouseMove, at + moved, Qt::NoButton, button);
        mouse(form.imageAbout, QEvent::MouseButtonRelease, at + moved, button, Qt::NoButton);
        QCOMPARE(form.pos() - start, moved);
        // Once let go, the mouse moves on its own.
        mouse(form.imageAbout, QEvent::MouseMove, at + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
        QCOMPARE(form.pos() - start, moved);
    }

    void enterCloses()
    {
        TAboutForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Escape leaves the window open, while Return presses the default OK button.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(drOK));
    }
};

QTEST_MAIN(AboutFormTest)
#include "tst_aboutform.moc"
