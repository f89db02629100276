#include "platform/ExceptionGuard.h"
#include "platform/Exceptions.h"
#include "support/ModalAnswerer.h"

#include <QEvent>
#include <QTest>
#include <QThread>
#include <atomic>
#include <stdexcept>

namespace {

// Handles events in whatever thread it lives in: one kind throws, the other is counted.
class Worker : public QObject {
public:
    static constexpr QEvent::Type Throw = QEvent::Type(QEvent::User + 1);
    static constexpr QEvent::Type Count = QEvent::Type(QEvent::User + 2);

    std::atomic<int> counted{0};

    bool event(QEvent *event) override
    {
        if (event->type() == Throw)
            throw EWriteError(QStringLiteral("Ошибка в потоке шины"));
        if (event->type() == Count) {
            ++counted;
            return true;
        }
        return QObject::event(event);
    }
};

} // namespace

// An exception escaping an event handler is shown in a box and the program goes on; a box is
// shown by the GUI thread alone, whichever thread met the error.
class ExceptionGuardTest : public QObject {
    Q_OBJECT
private slots:
    void errorInTheGuiThreadIsShownThere()
    {
        Worker worker;
        QThread *shownIn = nullptr;
        ModalAnswerer answers;
        answers.handle([&](QWidget *box) {
            shownIn = box->thread();
            box->close();
        });
        QCoreApplication::postEvent(&worker, new QEvent(Worker::Throw));
        QCoreApplication::postEvent(&worker, new QEvent(Worker::Count));
        QTRY_COMPARE(worker.counted.load(), 1);
        QCOMPARE(answers.windows().size(), 1);
        QCOMPARE(answers.windows().first().text, QStringLiteral("Ошибка в потоке шины"));
        QCOMPARE(shownIn, QThread::currentThread());
    }

    // The worker thread is not held by the box: it handles its next events while the box is
    // still waiting for the user in the GUI thread.
    void errorInAnotherThreadIsShownByTheGuiThread()
    {
        QThread thread;
        Worker worker;
        worker.moveToThread(&thread);
        thread.start();

        QThread *shownIn = nullptr;
        int countedWhileShown = -1;
        ModalAnswerer answers;
        answers.handle([&](QWidget *box) {
            shownIn = box->thread();
            QTRY_COMPARE_WITH_TIMEOUT(worker.counted.load(), 2, 10000);
            countedWhileShown = worker.counted.load();
            box->close();
        });
        QCoreApplication::postEvent(&worker, new QEvent(Worker::Count));
        QCoreApplication::postEvent(&worker, new QEvent(Worker::Throw));
        QCoreApplication::postEvent(&worker, new QEvent(Worker::Count));
        QTRY_COMPARE_WITH_TIMEOUT(answers.windows().size(), 1, 10000);
        thread.quit();
        QVERIFY(thread.wait(10000));

        QCOMPARE(answers.windows().first().text, QStringLiteral("Ошибка в потоке шины"));
        QCOMPARE(shownIn, QThread::currentThread());
        QCOMPARE(countedWhileShown, 2);
        QCOMPARE(answers.unexpected(), 0);
    }
};

int main(int argc, char **argv)
{
    GuardedApplication application(argc, argv);
    ExceptionGuardTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exceptionguard.moc"
