/*
 * Tests FrameList::send against PlannedLink, a scripted link. The checks cover how frames lose
 * their spaces before sending, the retry limit per frame, the stop after a lost frame, and the
 * status text left in the global loading form. One last case checks that CAction::SendPakets
 * reports a missing connection. initTestCase must install the form globally first, because every
 * check reads the status from it.
 */
#include "app/LoadingForm.h"
#include "app/Settings.h"
#include "catalogue/Action.h"
#include "exchange/FrameList.h"
#include "link/UsbCan.h"

#include <QLabel>
#include <QTest>

namespace {

// A link whose sends fail by plan: each frame text maps to how many tries fail first.
struct PlannedLink {
    QHash<QString, int> failuresLeft;
    QStringList tries;

    int operator()(const QString &frame)
    {
        tries.append(frame);
        int &left = failuresLeft[frame];
        // Returns 5 while planned failures remain, then 0. Through operator[], an unplanned frame
        // gets a count of 0 and succeeds on its first try; a plan of 2 gives 5, 5, 0.
        return left-- > 0 ? 5 : 0;
    }
};

} // namespace

// The frame-list sender: blanks, tries, and what the caller is told.
class FrameListTest : public QObject {
    Q_OBJECT
private:
    TLoadingForm *progress = nullptr;

    QString status() const { return progress->Panel1->text(); }

private slots:
    void initTestCase()
    {
        Usb_TimerSleep = 0;
        progress = new TLoadingForm;
        // send writes its status to the global LoadingForm, which status() reads back here.
        LoadingForm = progress;
    }

    void cleanupTestCase()
    {
        // Cleared before the delete so the global never points at a freed form.
        LoadingForm = nullptr;
        delete progress;
    }

    void sendsEachFrameWithoutBlanks()
    {
        PlannedLink link;
        QVERIFY(FrameList::send({QStringLiteral("02 FF 00 00 00 00 00 00 00 00 00 00"), QStringLiteral("85FF0004FF")},
                                std::ref(link)));
        QCOMPARE(link.tries, QStringList({QStringLiteral("02FF00000000000000000000"), QStringLiteral("85FF0004FF")}));
        QCOMPARE(status(), QStringLiteral("Всего загруженно пакетов = 2"));
    }

    void aFrameSentOnItsThirdTryCounts()
    {
        PlannedLink link;
        link.failuresLeft.insert(QStringLiteral("01000003"), 2);
        QVERIFY(FrameList::send({QStringLiteral("01 00 00 03")}, std::ref(link)));
        // Two planned failures and then a success make three tries.
        QCOMPARE(link.tries.size(), 3);
        QCOMPARE(status(), QStringLiteral("Всего загруженно пакетов = 1"));
    }

    // The caller must not read the device back over the user's edits after a lost frame.
    void aFrameFailingThreeTimesStopsTheList()
    {
        PlannedLink link;
        link.failuresLeft.insert(QStringLiteral("03"), 3);
        const QStringList frames{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                                 QStringLiteral("05")};
        QVERIFY(!FrameList::send(frames, std::ref(link)));
        // Frame 03 fails all three tries, so 04 and 05 are never tried.
        QCOMPARE(link.tries, QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                          QStringLiteral("03"), QStringLiteral("03")}));
        // The status names the code of the last failed try, 5.
        QCOMPARE(status(), QStringLiteral("Не могу записать данные в прибор, ответ библиотеки libUsbCAN.so = 5"));
    }

    void anEmptyListIsSent()
    {
        PlannedLink link;
        QVERIFY(FrameList::send({}, std::ref(link)));
        QCOMPARE(status(), QStringLiteral("Всего загруженно пакетов = 0"));
    }

    void noConnectionSendsNothing()
    {
        // The case depends on the USB library not being loaded when the test runs.
        QVERIFY(!UsbCan.IsLoaded());
        QVERIFY(!CAction().SendPakets({QStringLiteral("85FF0004FF")}));
        QCOMPARE(status(), QStringLiteral("Не могу соединиться с прибором, ответ библиотеки libUsbCAN.so = %1")
                               .arg(CUsbCan::NotLoadedCode));
    }
};

QTEST_MAIN(FrameListTest)
#include "tst_frame_list.moc"
