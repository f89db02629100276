// Which frames an event-log read takes as its replies: only those that arrived after the read
// first asked for their record, however the exchange log was drained or emptied meanwhile; and
// how refused requests are sent again.

#include "EventLogLine.h"
#include "service/ArchiveASPT_A.h"

namespace {

constexpr int BusAddress = 4;
constexpr uint32_t Index = 2;
// Reply 1A of record 2 of the АСПТ-А panel at bus address 4.
const QString Reply = QStringLiteral("EE1A0417020000001901040");
const EventLogReplies::Key Key{Index, 0x1A};

std::optional<EventLogReplies::Key> keyOf(const TPaket &frame)
{
    return TArchiveASPT_AForm::ReplyKey(frame, BusAddress);
}

} // namespace

class tst_EventLogReplies : public QObject {
    Q_OBJECT

private:
    // Has the simulator put a frame on the bus and waits until the link has logged it.
    static bool arrives(EventLogLine &line, const QString &frameText)
    {
        const uint64_t before = UsbCan.FramesLogged();
        if (!line.command(QStringLiteral("send ") + frameText))
            return false;
        const bool logged = QTest::qWaitFor(
            [&] {
                UsbCan.ReceiveAll(UsbCan.Log);
                return UsbCan.FramesLogged() > before;
            },
            5000);
        return logged;
    }

private slots:
    // A reply that arrived before the read asked for its record is an earlier read's; one that
    // arrives after the first request counts, also for a later request, also when the log was
    // emptied in between.
    void onlyRepliesAfterTheFirstRequestCount()
    {
        EventLogLine line(BusAddress, true);
        QVERIFY(line.isReady());
        EventLogReplies replies(&keyOf);
        replies.waitMs = 100;
        int sent = 0;
        replies.sender = [&](const QString &) {
            ++sent;
            return 0;
        };
        replies.Begin();
        QVERIFY(arrives(line, Reply + QStringLiteral("0")));
        QCOMPARE(replies.Request(QStringLiteral("EEFF04010200"), Key).outcome, EventLogReplies::Outcome::NoReply);

        UsbCan.Log.clear(); // emptied behind the read
        QVERIFY(arrives(line, Reply + QStringLiteral("1")));
        const EventLogReplies::Result late = replies.Request(QStringLiteral("EEFF04010200"), Key);
        QCOMPARE(late.outcome, EventLogReplies::Outcome::Replied);
        QCOMPARE(int(late.reply.Data[7]), 0x01);

        // A new read forgets it; its first request is again the mark.
        replies.Begin();
        QCOMPARE(replies.Request(QStringLiteral("EEFF04010200"), Key).outcome, EventLogReplies::Outcome::NoReply);
        QCOMPARE(sent, 3);
    }

    // The first reply of a kind and record counts, not a later one.
    void theFirstReplyCounts()
    {
        EventLogLine line(BusAddress, true);
        QVERIFY(line.isReady());
        EventLogReplies replies(&keyOf);
        replies.waitMs = 100;
        replies.sender = [&](const QString &) { return 0; };
        replies.Begin();
        QCOMPARE(replies.Request(QStringLiteral("EEFF04010200"), Key).outcome, EventLogReplies::Outcome::NoReply);
        QVERIFY(arrives(line, Reply + QStringLiteral("5")));
        QVERIFY(arrives(line, Reply + QStringLiteral("6")));
        QCOMPARE(int(replies.Request(QStringLiteral("EEFF04010200"), Key).reply.Data[7]), 0x05);
    }

    void refusedRequestsAreSentThreeTimes_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<int>("sends");
        QTest::addColumn<bool>("refused");
        QTest::newRow("sent at once") << 0 << 1 << false;
        QTest::newRow("refused twice") << 2 << 3 << false;
        QTest::newRow("refused three times") << 3 << 3 << true;
    }
    void refusedRequestsAreSentThreeTimes()
    {
        QFETCH(int, refusals);
        QFETCH(int, sends);
        QFETCH(bool, refused);
        EventLogReplies replies(&keyOf);
        replies.waitMs = 0;
        int sent = 0;
        replies.sender = [&](const QString &) { return sent++ < refusals ? 5 : 0; };
        replies.Begin();
        const EventLogReplies::Result result = replies.Request(QStringLiteral("EEFF04010200"), Key);
        QCOMPARE(sent, sends);
        QCOMPARE(result.outcome == EventLogReplies::Outcome::Refused, refused);
        QCOMPARE(replies.requestsSent(), sends);
        QCOMPARE(replies.requestsRefused(), refused ? 1 : 0);
    }
};

QTEST_MAIN(tst_EventLogReplies)
#include "tst_eventlog_replies.moc"
