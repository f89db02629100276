/*
 * Tests TLoadingForm, the status window that ShowStatus drives in three modes: smKeepOpen shows
 * the text, smCloseNow sets it and hides, and smCloseDelayed hides after ShowLoading milliseconds.
 * The tests watch Timer1's interval as the countdown, which is 0 when none is running. init gives
 * each test a fresh form and sets the global ShowLoading back to 500, because some tests change
 * it. Further tests check the designed layout, centring over an owning window, and shrinking of
 * the status-line font so that a long text fits.
 */
#include "app/LoadingForm.h"
#include "app/Settings.h"
#include "platform/Tahoma.h"
#include "platform/Timer.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

class LoadingFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void keepOpenShowsTheText();
    void closeNowHidesAtOnce();
    void closeNowOnAHiddenWindowLeavesItHidden();
    void closeDelayedHidesAfterShowLoading_data();
    void closeDelayedHidesAfterShowLoading();
    void keepOpenDuringTheCountdownDoesNotStopIt();
    void secondDelayedStatusDoesNotRestartTheCountdown();
    void unknownModeOnlyShowsTheWindow();
    void letsPendingEventsRun();
    void keepsItsDesignedLayout();
    void standsInTheMiddleOfTheMainWindow();
    void statusLineShowsItsWholeText_data();
    void statusLineShowsItsWholeText();

private:
    // Held by pointer so that each init destroys the previous form, and with it any countdown
    // still running.
    std::unique_ptr<TLoadingForm> form;
};

void LoadingFormTest::initTestCase()
{
    // The window's sizes were laid out for Tahoma.
    QVERIFY(Tahoma::load());
}

void LoadingFormTest::init()
{
    form = std::make_unique<TLoadingForm>();
    // ShowLoading is global, so a value set by one test would otherwise carry into the next.
    ShowLoading = 500;
}

void LoadingFormTest::keepOpenShowsTheText()
{
    QVERIFY(form->isHidden());
    // ShowStatus returns 0 in every mode these tests call.
    QCOMPARE(form->ShowStatus(QStringLiteral("Соединяемся..."), smKeepOpen), 0);
    QVERIFY(form->isVisible());
    QCOMPARE(form->Panel1->text(), QStringLiteral("Соединяемся..."));
    // Fifty milliseconds later the window is still open, so keep-open starts no countdown.
    QTest::qWait(50);
    QVERIFY(form->isVisible());
}

void LoadingFormTest::closeNowHidesAtOnce()
{
    form->ShowStatus(QStringLiteral("Соединяемся..."), smKeepOpen);
    // The text is set before the window hides, as the check below shows.
    QCOMPARE(form->ShowStatus(QStringLiteral("Готово"), smCloseNow), 0);
    QVERIFY(form->isHidden());
    QCOMPARE(form->Panel1->text(), QStringLiteral("Готово"));
}

void LoadingFormTest::closeNowOnAHiddenWindowLeavesItHidden()
{
    bool everShown = false;
    // Records any Show event, since a close-now on a hidden form shows it before hiding it again.
    // The filter returns false so the event still reaches the form.
    struct ShowWatch : QObject {
        bool *shown;
        explicit ShowWatch(bool *s) : shown(s) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                *shown = true;
            return false;
        }
    } watch(&everShown);
    form->installEventFilter(&watch);
    form->ShowStatus(QStringLiteral("Нет ответа"), smCloseNow);
    QVERIFY(everShown);
    QVERIFY(form->isHidden());
    // The status line keeps its text for the next show.
    form->ShowStatus(QString(), 5);
    QCOMPARE(form->Panel1->text(), QStringLiteral("Нет ответа"));
}

void LoadingFormTest::closeDelayedHidesAfterShowLoading_data()
{
    QTest::addColumn<int>("showLoading");
    QTest::newRow("500 ms") << 500;
    // The second row checks that the delay follows the current ShowLoading value, not a fixed 500.
    QTest::newRow("changed to 1200 ms") << 1200;
}

void LoadingFormTest::closeDelayedHidesAfterShowLoading()
{
    QFETCH(int, showLoading);
    ShowLoading = showLoading;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(form->ShowStatus(QStringLiteral("Принято кадров: 12"), smCloseDelayed), 0);
    QVERIFY(form->isVisible());
    // While counting down, Timer1's interval equals ShowLoading.
    QCOMPARE(form->Timer1->interval(), showLoading);
    // The extra 5000 ms allows for a slow machine; the lower bound is checked separately below.
    QTRY_VERIFY_WITH_TIMEOUT(form->isHidden(), showLoading + 5000);
    // 20 ms of slack for timer precision: with 500 the window must stay open at least 480 ms.
    QVERIFY2(clock.elapsed() >= showLoading - 20, qPrintable(QString::number(clock.elapsed())));
    // Once the countdown fires, the interval is back to 0, the same as never started.
    QCOMPARE(form->Timer1->interval(), 0);
}

void LoadingFormTest::keepOpenDuringTheCountdownDoesNotStopIt()
{
    ShowLoading = 300;
    // The countdown started here survives the calls that follow. The close-now hides the window
    // and the next keep-open shows it again, yet the window still hides when the countdown ends,
    // keeping the last text.
    form->ShowStatus(QStringLiteral("Запись"), smCloseDelayed);
    form->ShowStatus(QStringLiteral("Кадр 1"), smKeepOpen);
    form->ShowStatus(QStringLiteral("Кадр 2"), smCloseNow);
    form->ShowStatus(QStringLiteral("Кадр 3"), smKeepOpen);
    QVERIFY(form->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(form->isHidden(), 5000);
    QCOMPARE(form->Panel1->text(), QStringLiteral("Кадр 3"));
}

void LoadingFormTest::secondDelayedStatusDoesNotRestartTheCountdown()
{
    ShowLoading = 1000;
    QElapsedTimer clock;
    clock.start();
    form->ShowStatus(QStringLiteral("Первый"), smCloseDelayed);
    // Seven hundred of the thousand milliseconds have passed when the second delayed status comes.
    // It must still hide at the first deadline.
    QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() >= 700, 5000);
    QVERIFY(form->isVisible());
    form->ShowStatus(QStringLiteral("Второй"), smCloseDelayed);
    QTRY_VERIFY_WITH_TIMEOUT(form->isHidden(), 5000);
    // A restarted countdown would end no sooner than 1700 ms after the first status.
    QVERIFY2(clock.elapsed() < 1600, qPrintable(QString::number(clock.elapsed())));
}

void LoadingFormTest::unknownModeOnlyShowsTheWindow()
{
    form->ShowStatus(QStringLiteral("Поиск"), smCloseNow);
    // Mode 5 on a hidden form shows it, keeps the earlier text and starts no countdown.
    QCOMPARE(form->ShowStatus(QStringLiteral("Другой"), 5), 0);
    QVERIFY(form->isVisible());
    QCOMPARE(form->Panel1->text(), QStringLiteral("Поиск"));
    QCOMPARE(form->Timer1->interval(), 0);
}

void LoadingFormTest::letsPendingEventsRun()
{
    bool ran = false;
    // The zero-delay call is only queued. It can run before ShowStatus returns only if ShowStatus
    // itself processes pending events.
    QTimer::singleShot(0, this, [&] { ran = true; });
    form->ShowStatus(QStringLiteral("Ждём"), smKeepOpen);
    QVERIFY(ran);
}

void LoadingFormTest::keepsItsDesignedLayout()
{
    QCOMPARE(form->size(), QSize(402, 217));
    QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form->palette().color(QPalette::Window), QColor(157, 185, 235));
    QCOMPARE(form->Label1->text(), QStringLiteral(" О б р а б о т к а   з а п р о с а "));
    QCOMPARE(form->Label1->geometry(), QRect(48, 80, 298, 23));
    QCOMPARE(QFontInfo(form->Label1->font()).family(), QStringLiteral("Tahoma"));
    QCOMPARE(form->Label1->font().pixelSize(), 19);
    QCOMPARE(form->Panel1->geometry(), QRect(0, 192, 402, 25));
    QCOMPARE(form->Timer1->interval(), 0);
}

void LoadingFormTest::standsInTheMiddleOfTheMainWindow()
{
    QMainWindow mainWindow;
    mainWindow.setGeometry(100, 80, 790, 900);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    // The form is given the main window as owner, yet must still be its own top-level window,
    // centred over the owner within 2 pixels of rounding.
    TLoadingForm owned(&mainWindow);
    owned.ShowStatus(QStringLiteral("Соединяемся..."), smKeepOpen);
    QVERIFY(owned.isWindow());
    QVERIFY((owned.frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength() <= 2);
}

// The status line shows its whole text: in Tahoma at the laid-out size, and where a wider face
// stands in for it, in a smaller size; a short text that follows is back at the laid-out size.
void LoadingFormTest::statusLineShowsItsWholeText_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("laidOutSize");
    QTest::newRow("Tahoma") << QStringLiteral("Tahoma") << true;
    QTest::newRow("a wider face") << QStringLiteral("DejaVu Sans") << false;
}

void LoadingFormTest::statusLineShowsItsWholeText()
{
    QFETCH(QString, family);
    QFETCH(bool, laidOutSize);
    // Panel1 follows the form's 11-pixel font. If DejaVu Sans is not installed, the family check
    // below fails rather than testing a substitute.
    QFont face(family);
    face.setPixelSize(11);
    form->setFont(face);
    const QString failure = QStringLiteral("Не могу соединиться с прибором, ответ библиотеки libUsbCAN.so = 3");
    form->ShowStatus(failure, smKeepOpen);
    QCOMPARE(form->Panel1->text(), failure);
    QCOMPARE(QFontInfo(form->Panel1->font()).family(), family);
    // The text must fit strictly inside the panel's contents.
    QVERIFY(QFontMetrics(form->Panel1->font()).horizontalAdvance(failure) < form->Panel1->contentsRect().width());
    // Tahoma fits at 11 pixels; the wider face passes only if the size was reduced.
    QCOMPARE(form->Panel1->font().pixelSize() == 11, laidOutSize);
    // A short text afterwards must bring the size back to 11 pixels, not keep the reduced one.
    form->ShowStatus(QStringLiteral("Соединяемся..."), smKeepOpen);
    QCOMPARE(form->Panel1->font().pixelSize(), 11);
}

QTEST_MAIN(LoadingFormTest)
#include "tst_loadingform.moc"
