// The АСПТ panel's event-log reader on the simulated line: ranges, the panel's size, replies
// that come late, never, stale or too short, refused requests, and a log emptied meanwhile.

#include "EventLogLine.h"
#include "app/MessageDialog.h"
#include "service/ArchiveASPT.h"
#include "support/ModalAnswerer.h"

#include <QTimer>
#include <algorithm>

namespace {

constexpr int Address = 5;
constexpr int BusAddress = Address - 1;
constexpr uint32_t Seed = 7;

// Row n as the reader must show the simulated panel's record n.
QStringList expectedRow(uint32_t seed, int n)
{
    const QList<EventLogRecords::Reply> replies = EventLogRecords::asptReplies(seed, BusAddress, uint16_t(n - 1));
    const QStringList start = TArchiveASPTForm::StartCells(paket(replies[0]));
    const QStringList event = TArchiveASPTForm::EventCells(paket(replies[1]));
    return QStringList{QString::number(n), TArchiveASPTForm::NumberText(paket(replies[2]))} + start + event;
}

QStringList emptyRow(int n)
{
    return {QString::number(n), {}, {}, {}, {}, {}};
}

QList<int> indices(int from, int to, int times = 3)
{
    QList<int> all;
    for (int index = from; index <= to; ++index)
        for (int i = 0; i < times; ++i)
            all << index;
    return all;
}

} // namespace

class tst_EventLogAspt : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<EventLogLine> line;
    std::unique_ptr<TArchiveASPTForm> form;

    // A panel of `events` records at Address and a reader over it for the range given.
    bool start(uint32_t events, int first, int last)
    {
        line = std::make_unique<EventLogLine>(BusAddress, false);
        if (!line->isReady() ||
            !line->command(QStringLiteral("eventlog-panel %1 aspt %2 %3").arg(Address).arg(events).arg(Seed)))
            return false;
        form = openReader<TArchiveASPTForm>(Address);
        form->CSpinEdit_LogStart->setValue(first);
        form->CSpinEdit_LogEnd->setValue(last);
        return true;
    }

private slots:
    void cleanup()
    {
        form.reset();
        line.reset();
    }

    void readsARange()
    {
        QVERIFY(start(301, 1, 40));
        QCOMPARE(form->windowTitle(), QStringLiteral("Протокол событий АСПТ-5"));
        QVERIFY(readToEnd(*form));
        QCOMPARE(form->Edit_TotalLog->text(), QStringLiteral("301"));
        for (int n = 1; n <= 40; ++n)
            QCOMPARE(gridRow(*form->StringGrid1, n), expectedRow(Seed, n));
        QCOMPARE(gridRow(*form->StringGrid1, 41), emptyRow(41));
        QCOMPARE(form->CSpinEdit_LogStart->value(), 40);
        QCOMPARE(form->StringGrid1->CurrentRow(), 40);
        QCOMPARE(form->StringGrid1->CurrentCol(), 1);
        QTRY_COMPARE(line->recordRequests(), indices(0, 39));
        QCOMPARE(line->sizeRequests(), 1);
        QVERIFY(!form->Timer1->enabled());
    }

    // A record from a panel's figures: the reader's own decoding is tested apart; this one
    // shows the frames reach the right cells.
    void aKnownRecord()
    {
        QVERIFY(start(301, 6, 6)); // index 5: code 12 with the seed 7, a loop event
        QVERIFY(readToEnd(*form));
        QCOMPARE(form->StringGrid1->Cells(4, 6), QStringLiteral("logger_event_sl_MANUAL_ALARM"));
        QVERIFY(form->StringGrid1->Cells(5, 6).startsWith(QStringLiteral("ШС №")));
        QCOMPARE(form->StringGrid1->Cells(1, 6), QString::number(int32_t(0x80000005u)));
    }

    // Every column shows its longest text whole after a read.
    void longTextsShowWhole()
    {
        QVERIFY(start(301, 1, 60));
        QVERIFY(readToEnd(*form));
        const QStringList cut = textsCut(*form->StringGrid1);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void aRangeOfOneRecord()
    {
        QVERIFY(start(301, 5, 5));
        QVERIFY(readToEnd(*form));
        QCOMPARE(gridRow(*form->StringGrid1, 5), expectedRow(Seed, 5));
        QCOMPARE(form->CSpinEdit_LogStart->value(), 5);
        QTRY_COMPARE(line->recordRequests(), indices(4, 4));
    }

    // End below start: nothing cleared, no record asked for, only the size; the read runs on
    // until the user stops it.
    void anEndBelowTheStart()
    {
        QVERIFY(start(301, 10, 3));
        form->StringGrid1->SetCell(1, 5, QStringLiteral("kept"));
        form->SpeedButton_Load->click();
        QTRY_COMPARE(form->Edit_TotalLog->text(), QStringLiteral("301"));
        QTest::qWait(100);
        QVERIFY(form->SpeedButton_Load->isChecked());
        QCOMPARE(form->StringGrid1->Cells(1, 5), QStringLiteral("kept"));
        QCOMPARE(line->recordRequests(), QList<int>());
        QCOMPARE(line->sizeRequests(), 1);
        form->SpeedButton_Load->click();
        QVERIFY(!form->SpeedButton_Load->isChecked());
        QTRY_VERIFY(!form->Timer1->enabled());
    }

    // The read ends with the panel's last record; rows past it stay cleared.
    void aRangePastTheLog_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("stopsAt");
        QTest::addColumn<int>("firstIndex");
        QTest::newRow("runs past the end") << 20 << 2000 << 25 << 19;
        QTest::newRow("starts past the end") << 30 << 40 << 30 << -1;
    }
    void aRangePastTheLog()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, stopsAt);
        QFETCH(int, firstIndex);
        QVERIFY(start(25, first, last));
        form->StringGrid1->SetCell(3, 35, QStringLiteral("old"));
        QVERIFY(readToEnd(*form));
        QCOMPARE(form->Edit_TotalLog->text(), QStringLiteral("25"));
        QCOMPARE(form->CSpinEdit_LogStart->value(), stopsAt);
        QTRY_COMPARE(line->recordRequests(), firstIndex < 0 ? QList<int>() : indices(firstIndex, 24));
        if (firstIndex >= 0)
            QCOMPARE(gridRow(*form->StringGrid1, 25), expectedRow(Seed, 25));
        QCOMPARE(gridRow(*form->StringGrid1, 35), emptyRow(35));
    }

    // A 1B reply that never comes: the other columns fill, the reader keeps asking for 1B only,
    // and goes on once the panel answers again.
    void aReplyThatNeverComes()
    {
        QVERIFY(start(301, 2, 4));
        form->Replies.waitMs = EventLogLine::ShortWaitMs;
        QVERIFY(line->command(QStringLiteral("eventlog-drop %1 1B 2 -1").arg(Address)));
        form->SpeedButton_Load->click();
        QTRY_VERIFY(line->requestsFor(2) >= 5);
        QCOMPARE(form->CSpinEdit_LogStart->value(), 3);
        const QStringList row = gridRow(*form->StringGrid1, 3);
        QCOMPARE(row.mid(0, 4), expectedRow(Seed, 3).mid(0, 4));
        QCOMPARE(row.mid(4), QStringList({{}, {}}));
        QVERIFY(line->command(QStringLiteral("eventlog-normal %1").arg(Address)));
        QTRY_VERIFY_WITH_TIMEOUT(!form->SpeedButton_Load->isChecked(), 10000);
        for (int n = 2; n <= 4; ++n)
            QCOMPARE(gridRow(*form->StringGrid1, n), expectedRow(Seed, n));
    }

    // Without the size the read does not move on; it goes on once the size comes.
    void aMissingSize()
    {
        QVERIFY(start(301, 1, 2));
        form->Replies.waitMs = EventLogLine::ShortWaitMs;
        QVERIFY(line->command(QStringLiteral("eventlog-size %1 silent").arg(Address)));
        form->SpeedButton_Load->click();
        QTRY_VERIFY(line->sizeRequests() >= 3);
        QCOMPARE(form->CSpinEdit_LogStart->value(), 1);
        QCOMPARE(gridRow(*form->StringGrid1, 1), expectedRow(Seed, 1)); // its replies came
        QVERIFY(form->Edit_TotalLog->text().isEmpty());
        QVERIFY(line->command(QStringLiteral("eventlog-normal %1").arg(Address)));
        QTRY_VERIFY_WITH_TIMEOUT(!form->SpeedButton_Load->isChecked(), 10000);
        QCOMPARE(form->Edit_TotalLog->text(), QStringLiteral("301"));
        QCOMPARE(gridRow(*form->StringGrid1, 2), expectedRow(Seed, 2));
    }

    // Replies later than the wait are taken on a later tick of the same read.
    void lateRepliesOfTheSameRead()
    {
        QVERIFY(start(301, 1, 3));
        form->Replies.waitMs = 60;
        QVERIFY(line->command(QStringLiteral("eventlog-delay %1 200").arg(Address)));
        QVERIFY(readToEnd(*form));
        QCOMPARE(form->Edit_TotalLog->text(), QStringLiteral("301"));
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(gridRow(*form->StringGrid1, n), expectedRow(Seed, n));
    }

    // A second read takes nothing from the first one's replies still in the exchange log.
    void aSecondReadIgnoresTheFirstOnesReplies()
    {
        QVERIFY(start(301, 1, 3));
        QVERIFY(readToEnd(*form));
        QCOMPARE(gridRow(*form->StringGrid1, 2), expectedRow(Seed, 2));
        QVERIFY(!UsbCan.Log.isEmpty());
        QVERIFY(line->command(QStringLiteral("eventlog-panel %1 aspt 150 99").arg(Address)));
        form->CSpinEdit_LogStart->setValue(1);
        QVERIFY(readToEnd(*form));
        QCOMPARE(form->Edit_TotalLog->text(), QStringLiteral("150"));
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(gridRow(*form->StringGrid1, n), expectedRow(99, n));
    }

    // A reply too short for its fields does not count: 1C needs eight data bytes, 1B and 1A six.
    void shortRepliesDoNotCount()
    {
        QVERIFY(start(301, 1, 1));
        form->Replies.waitMs = EventLogLine::ShortWaitMs;
        QVERIFY(line->command(QStringLiteral("eventlog-short %1 7").arg(Address)));
        form->SpeedButton_Load->click();
        QTRY_VERIFY(line->requestsFor(0) >= 4);
        const QStringList expected = expectedRow(Seed, 1);
        QCOMPARE(gridRow(*form->StringGrid1, 1), QStringList({"1", expected[1], {}, {}, expected[4], expected[5]}));
        QCOMPARE(form->Edit_TotalLog->text(), QStringLiteral("301"));
        form->SpeedButton_Load->click();
    }

    // A request the adapter refuses is sent again, three sends in all. One refused three times
    // says the line is lost: the read stops at its record with a message, and a new read goes
    // on from there.
    void refusedRequests_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("stops");
        QTest::newRow("twice: filled") << 2 << false;
        QTest::newRow("three times: stopped") << 3 << true;
    }
    void refusedRequests()
    {
        QFETCH(int, refusals);
        QFETCH(bool, stops);
        ModalAnswerer answerer;
        if (stops)
            answerer.click(QStringLiteral("btnOK"));
        QVERIFY(start(301, 4, 6));
        const int refusedBefore = adapter().refusedCount();
        adapter().refuse(QStringLiteral("EEFF0401"), QStringLiteral("0004"), refusals);
        QVERIFY(readToEnd(*form));
        QCOMPARE(adapter().refusedCount() - refusedBefore, refusals);
        QCOMPARE(gridRow(*form->StringGrid1, 4), expectedRow(Seed, 4));
        if (stops) {
            QCOMPARE(answerer.texts(),
                     QStringList{"Чтение архива остановлено на записи №5: нет связи с прибором, ответ библиотеки "
                                 "UsbCan.dll = 5"});
            QCOMPARE(answerer.windows().first().kind, int(dkError));
            QCOMPARE(gridRow(*form->StringGrid1, 5), emptyRow(5));
            QCOMPARE(gridRow(*form->StringGrid1, 6), emptyRow(6));
            QCOMPARE(form->CSpinEdit_LogStart->value(), 5);
            QVERIFY(!form->Timer1->enabled());
            QVERIFY(readToEnd(*form));
        }
        QCOMPARE(gridRow(*form->StringGrid1, 5), expectedRow(Seed, 5));
        QCOMPARE(gridRow(*form->StringGrid1, 6), expectedRow(Seed, 6));
        QCOMPARE(form->CSpinEdit_LogStart->value(), 6);
        QCOMPARE(answerer.unexpected(), 0);
    }

    // The line cut in the middle of a read: the records read stay, the rest stay empty, and
    // the read stops at the first record the panel did not give, with a message.
    void aLostLineStopsTheRead()
    {
        ModalAnswerer answerer;
        answerer.click(QStringLiteral("btnOK"));
        QVERIFY(start(500, 1, 40));
        form->Replies.waitMs = EventLogLine::ShortWaitMs;
        QVERIFY(line->command(QStringLiteral("eventlog-cut %1 19").arg(Address)));
        QVERIFY(readToEnd(*form));
        QCOMPARE(answerer.texts().size(), 1);
        QVERIFY2(answerer.texts().first().startsWith(
                     "Чтение архива остановлено на записи №20: нет связи с прибором, ответ библиотеки UsbCan.dll = "),
                 qPrintable(answerer.texts().first()));
        for (int n = 1; n <= 19; ++n)
            QCOMPARE(gridRow(*form->StringGrid1, n), expectedRow(Seed, n));
        for (int n = 20; n <= 40; ++n)
            QCOMPARE(gridRow(*form->StringGrid1, n), emptyRow(n));
        QCOMPARE(form->CSpinEdit_LogStart->value(), 20);
        QVERIFY(!form->Timer1->enabled());
    }

    // The service window's search timer drains and empties the exchange log every second behind
    // the reader; here every few milliseconds.
    void aLogEmptiedMeanwhile()
    {
        QVERIFY(start(301, 1, 30));
        QTimer search;
        int emptied = 0;
        connect(&search, &QTimer::timeout, [&] {
            UsbCan.ReceiveAll(UsbCan.Log);
            UsbCan.Log.clear();
            ++emptied;
        });
        search.start(5);
        QVERIFY(readToEnd(*form));
        search.stop();
        QVERIFY(emptied > 10);
        for (int n = 1; n <= 30; ++n)
            QCOMPARE(gridRow(*form->StringGrid1, n), expectedRow(Seed, n));
    }

    // Frames of no panel's protocol, logged before the read and arriving all through it, are
    // passed over, and the log keeps every one of them: the read finishes with every record.
    void foreignFramesAroundTheRead()
    {
        const QString foreign = QStringLiteral("10FF0103FF00112233445566");
        const auto foreignLogged = [&] {
            return std::count_if(UsbCan.Log.cbegin(), UsbCan.Log.cend(), [](const TPaket &frame) {
                return frame.Id == TextId{0x10, 0xFF, 0x01, 0x03};
            });
        };
        QVERIFY(start(301, 1, 20));
        QVERIFY(line->command(QStringLiteral("flood 3000 %1").arg(foreign)));
        QTRY_VERIFY((UsbCan.ReceiveAll(UsbCan.Log), foreignLogged() == 3000));
        QVERIFY(line->command(QStringLiteral("flood 1000000 %1 50000").arg(foreign)));
        QVERIFY(readToEnd(*form));
        QVERIFY(line->command(QStringLiteral("flood-stop")));
        QVERIFY(foreignLogged() > 3000);
        for (int n = 1; n <= 20; ++n)
            QCOMPARE(gridRow(*form->StringGrid1, n), expectedRow(Seed, n));
    }

    // The panel has moved to another address while another program on the bus sends bursts of
    // frames: every wait still ends on time, so ticks come and go at the same record, and the
    // user stops the read.
    void aPanelMovedAwayOnABusyBus()
    {
        line = std::make_unique<EventLogLine>(BusAddress, false);
        QVERIFY(line->isReady());
        QVERIFY(line->command(QStringLiteral("eventlog-panel %1 aspt 301 %2").arg(Address + 3).arg(Seed)));
        form = openReader<TArchiveASPTForm>(Address);
        form->CSpinEdit_LogEnd->setValue(10);
        form->Replies.waitMs = EventLogLine::ShortWaitMs;
        QVERIFY(line->command(QStringLiteral("flood 2000000000 20FF3F00FF00112233445566 400000 4000")));
        form->SpeedButton_Load->click();
        QTRY_VERIFY_WITH_TIMEOUT(line->sizeRequests() >= 3, 120000);
        form->SpeedButton_Load->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form->Timer1->enabled(), 120000);
        QVERIFY(line->command(QStringLiteral("flood-stop")));
        QCOMPARE(form->CSpinEdit_LogStart->value(), 1);
        QCOMPARE(gridRow(*form->StringGrid1, 1), emptyRow(1));
        QVERIFY(form->Edit_TotalLog->text().isEmpty());
    }

    // A panel that stops answering holds the read at its record; the user stops it, and so
    // does closing the window.
    void aReadThatCannotFinishStops()
    {
        QVERIFY(start(301, 1, 10));
        form->Replies.waitMs = EventLogLine::ShortWaitMs;
        QVERIFY(line->command(QStringLiteral("eventlog-stop %1 3").arg(Address)));
        form->SpeedButton_Load->click();
        QTRY_VERIFY(line->requestsFor(3) >= 3);
        QCOMPARE(form->CSpinEdit_LogStart->value(), 4);
        form->SpeedButton_Load->click();
        QTRY_VERIFY(!form->Timer1->enabled());
        QTest::qWait(100);
        line->clearRequests();
        QTest::qWait(400);
        QCOMPARE(line->recordRequests(), QList<int>());

        form->SpeedButton_Load->click();
        QTRY_VERIFY(line->requestsFor(3) >= 1);
        form->btnClose->click();
        QVERIFY(!form->isVisible());
        QTRY_VERIFY(!form->Timer1->enabled());
        QVERIFY(form->SpeedButton_Load->isChecked());
    }

    // "Сохранить в файл" releases "Считать архив": the read ends after its tick.
    void savingStopsTheRead()
    {
        QVERIFY(start(301, 1, 300));
        form->SpeedButton_Load->click();
        QTRY_VERIFY(form->CSpinEdit_LogStart->value() > 2);
        QTimer::singleShot(0, form.get(), [this] { form->SaveDialog->reject(); });
        form->sbSaveAddrMod->click();
        QVERIFY(!form->SpeedButton_Load->isChecked());
        QVERIFY(!form->sbSaveAddrMod->isChecked());
        QTRY_VERIFY(!form->Timer1->enabled());
        const int stoppedAt = form->CSpinEdit_LogStart->value();
        QTest::qWait(200);
        QCOMPARE(form->CSpinEdit_LogStart->value(), stoppedAt);
    }
};

QTEST_MAIN(tst_EventLogAspt)
#include "tst_eventlog_aspt.moc"
