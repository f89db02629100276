/*
 * Tests a Timer whose setInterval both sets the period and starts or stops it: a positive interval
 * makes it active and zero stops it. Each test makes its own Timer, waits real time through
 * QTest's event loop and counts timeout signals with a QSignalSpy.
 */
#include "platform/Timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class TimerTest : public QObject {
    Q_OBJECT
private slots:
    void zeroIntervalNeverTicks()
    {
        Timer timer;
        QSignalSpy ticks(&timer, &Timer::timeout);
        QVERIFY(!timer.isActive());
        timer.setInterval(20);
        QVERIFY(timer.isActive());
        timer.setInterval(0);
        QVERIFY(!timer.isActive());
        QTest::qWait(60);
        QCOMPARE(ticks.count(), 0);
    }

    // A countdown runs to its end when the same interval is set again meanwhile.
    void sameIntervalDoesNotRestart()
    {
        Timer timer;
        QSignalSpy ticks(&timer, &Timer::timeout);
        QElapsedTimer clock;
        clock.start();
        timer.setInterval(200);
        QTest::qWait(120);
        // Set again at about 120 ms. A restart would fire near 320 ms, so a tick under 300 ms
        // shows the first countdown ran on.
        timer.setInterval(200);
        QVERIFY(ticks.wait(1000));
        QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
    }

    void newIntervalRestarts()
    {
        Timer timer;
        QSignalSpy ticks(&timer, &Timer::timeout);
        QElapsedTimer clock;
        clock.start();
        timer.setInterval(200);
        QTest::qWait(120);
        // A restart at 120 ms fires at about 370 ms at the earliest. The 360 ms bound leaves slack
        // for timer coarseness.
        timer.setInterval(250);
        QVERIFY(ticks.wait(1000));
        QVERIFY2(clock.elapsed() >= 360, qPrintable(QString::number(clock.elapsed())));
    }

    void fastIntervalsTickAtTheFloor()
    {
        Timer timer;
        QSignalSpy ticks(&timer, &Timer::timeout);
        timer.setInterval(1);
        QTest::qWait(200);
        // The timer is stopped before counting, so no late tick changes the count between the two
        // reads.
        timer.setInterval(0);
        // 16 ms at the fastest: about 12 ticks in 200 ms, never 200.
        QVERIFY2(ticks.count() >= 3 && ticks.count() <= 14, qPrintable(QString::number(ticks.count())));
    }

    void disabledTimerKeepsItsInterval()
    {
        Timer timer;
        timer.setInterval(30);
        // Disabling stops the timer but keeps its 30 ms interval, so enabling it again restarts it
        // without a new setInterval.
        timer.setEnabled(false);
        QVERIFY(!timer.isActive());
        QCOMPARE(timer.interval(), 30);
        timer.setEnabled(true);
        QVERIFY(timer.isActive());
    }
};

QTEST_GUILESS_MAIN(TimerTest)
#include "tst_timer.moc"
