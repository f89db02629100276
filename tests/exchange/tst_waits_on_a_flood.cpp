// The waits for a device's reply over an adapter whose receive queue a flood never lets empty
// (a stand-in library that always has one more foreign frame): each ends within its limit, by
// the clock, having taken in frames all along, and finds nothing in them.

#include "catalogue/Action.h"
#include "catalogue/DeviceSearch.h"
#include "catalogue/RecordTree.h"
#include "editor/CardCode.h"
#include "link/UsbCan.h"
#include "platform/ProgramDir.h"
#include "service/EventLogReplies.h"

#include <QLibrary>
#include <QTest>

namespace {

// Each wait under test is given 200 ms.
constexpr int WaitMs = 200;

QString fakeLibraryFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fake-usbcan");
}

// The fake library's flood is turned on or off through its exported FakeUsbCan_SetEndless, which
// takes 1 or 0.
void setEndless(bool on)
{
    QLibrary library(fakeLibraryFolder() + QStringLiteral("/DLL/libUsbCAN.so"));
    reinterpret_cast<void (*)(int)>(library.resolve("FakeUsbCan_SetEndless"))(on ? 1 : 0);
}

} // namespace

class WaitsOnAFloodTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // This points LoadDll at the fake library's folder, next to the test binary.
        ProgramDir::setPath(fakeLibraryFolder());
        QVERIFY(UsbCan.LoadDll());
        QCOMPARE(UsbCan.Connect(), 0);
    }

    void cleanupTestCase()
    {
        setEndless(false);
        UsbCan.Disconnect();
        UsbCan.UnloadDll();
    }

    void init()
    {
        UsbCan.Log.clear();
        // Each test runs under the flood, and cleanup stops it and clears the log.
        setEndless(true);
    }

    void cleanup()
    {
        setEndless(false);
        UsbCan.Log.clear();
    }

    void endsWithinItsLimit_data()
    {
        QTest::addColumn<int>("wait");
        QTest::newRow("reply matcher") << 0;
        QTest::newRow("event-log reply") << 1;
        QTest::newRow("card on the line") << 2;
        QTest::newRow("device search tick") << 3;
    }

    void endsWithinItsLimit()
    {
        QFETCH(int, wait);
        // Comparing the counter before the wait with the check at the end shows that frames were
        // taken in while the wait ran.
        const uint64_t before = UsbCan.FramesLogged();
        switch (wait) {
        case 0:
            QCOMPARE(CAction().WaitAnswer(0x10, -1, 0x04, -1, -1, -1, -1, -1, -1, -1, -1, -1, WaitMs), 0);
            break;
        case 1: {
            // The key function gives no key for any frame, so no flood frame counts as a reply,
            // and the sender only returns 0.
            EventLogReplies replies([](const TPaket &) { return std::optional<EventLogReplies::Key>(); });
            replies.waitMs = WaitMs;
            replies.sender = [](const QString &) { return 0; };
            replies.Begin();
            const EventLogReplies::Result result =
                replies.Request(QStringLiteral("EEFF04000000000000000000"), EventLogReplies::SizeKey(0x1E));
            QCOMPARE(result.outcome, EventLogReplies::Outcome::NoReply);
            break;
        }
        case 2:
            CardCode::Watch() = {3, WaitMs / 2};
            QCOMPARE(CardCode::FromLine(), std::nullopt);
            break;
        case 3: {
            TreeNodes found;
            int32_t total = 0;
            // The status callback does nothing. Under the flood, total rises above zero while
            // found stays empty.
            DeviceSearch::collectReplies(found, total, [](const QString &) {});
            QCOMPARE(found.topCount(), 0);
            QVERIFY(total > 0);
            break;
        }
        }
        QVERIFY(UsbCan.FramesLogged() > before);
    }
};

QTEST_MAIN(WaitsOnAFloodTest)
#include "tst_waits_on_a_flood.moc"
