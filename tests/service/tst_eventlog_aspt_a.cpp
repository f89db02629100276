// The АСПТ-А panel's event-log reader on the simulated line: the last N events, the panel's
// size, replies of another panel or another record, late, missing or refused ones.

#include "EventLogLine.h"
#include "app/MessageDialog.h"
#include "service/ArchiveASPT_A.h"
#include "support/ModalAnswerer.h"

#include <QGroupBox>

namespace {

constexpr int Address = 12;
constexpr int BusAddress = Address - 1;
constexpr uint32_t Seed = 3;

QStringList expectedRow(uint32_t seed, int row)
{
    const QList<EventLogRecords::Reply> replies = EventLogRecords::asptAReplies(seed, BusAddress, uint16_t(row - 1));
    return TArchiveASPT_AForm::EventCells(paket(replies[0])) + TArchiveASPT_AForm::DateCells(paket(replies[1]));
}

QStringList emptyRow(int row)
{
    return {QString::number(row), {}, {}, {}, {}, {}, {}, {}};
}

QList<int> indices(int from, int to)
{
    QList<int> all;
    for (int index = from; index <= to; ++index)
        all << index << index;
    return all;
}

} // namespace

class tst_EventLogAsptA : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<EventLogLine> line;
    std::unique_ptr<TArchiveASPT_AForm> form;

    bool start(uint32_t events, int count)
    {
        line = std::make_unique<EventLogLine>(BusAddress, true);
        if (!line->isReady() ||
            !line->command(QStringLiteral("eventlog-panel %1 aspt-a %2 %3").arg(Address).arg(events).arg(Seed)))
            return false;
        form = openReader<TArchiveASPT_AForm>(Address);
        form->CSpinEdit_LogCount->setValue(count);
        return true;
    }

    bool command(const QString &fault) { return line->command(fault.arg(Address)); }

private slots:
    void cleanup()
    {
        form.reset();
        line.reset();
    }

    void readsTheLastEvents()
    {
        QVERIFY(start(301, 40));
        QCOMPARE(form->windowTitle(), QStringLiteral("Протокол событий АСПТ-А-12"));
        QVERIFY(form->GroupBox2->isHidden());
        QVERIFY(readToEnd(*form));
        QCOMPARE(form->Edit_TotalLog->text(), QStringLiteral("301"));
        for (int row = 1; row <= 40; ++row)
            QCOMPARE(gridRow(*form->StringGrid1, row), expectedRow(Seed, row));
        QCOMPARE(gridRow(*form->StringGrid1, 41), emptyRow(41));
        QCOMPARE(form->RecordIndex, 40);
        QCOMPARE(form->StringGrid1->CurrentRow(), 40);
        QTRY_COMPARE(line->recordRequests(), indices(0, 39));
        QCOMPARE(line->sizeRequests(), 1);
    }

    // Event texts run past the event column's designed 94 px: it widens to show them whole, as
    // every other column does for its own texts.
    void longTextsShowWhole()
    {
        QVERIFY(start(301, 60));
        QVERIFY(readToEnd(*form));
        const StringGrid &grid = *form->StringGrid1;
        const QFontMetrics metrics(grid.font());
        int widest = 0;
        for (int row = 1; row <= 60; ++row)
            widest = std::max(widest, metrics.horizontalAdvance(grid.Cells(1, row)));
        QVERIFY2(widest > 94, "no event name is longer than the designed column");
        const QStringList cut = textsCut(grid);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void oneEvent()
    {
        QVERIFY(start(301, 1));
        form->StringGrid1->SetCell(1, 2, QStringLiteral("kept"));
        QVERIFY(readToEnd(*form));
        QCOMPARE(gridRow(*form->StringGrid1, 1), expectedRow(Seed, 1));
        QCOMPARE(form->StringGrid1->Cells(1, 2), QStringLiteral("kept"));
        QTRY_COMPARE(line->recordRequests(), indices(0, 0));
    }

    // A panel with fewer events than asked for: the read ends with its last, the other rows of
    // the read stay cleared.
    void fewerEventsThanAskedFor()
    {
        QVERIFY(start(10, 100));
        form->StringGrid1->SetCell(1, 50, QStringLiteral("old"));
        QVERIFY(readToEnd(*form));
        QCOMPARE(form->RecordIndex, 10);
        QCOMPARE(gridRow(*form->StringGrid1, 10), expectedRow(Seed, 10));
        QCOMPARE(gridRow(*form->StringGrid1, 50), emptyRow(50));
        QTRY_COMPARE(line->recordRequests(), indices(0, 9));
    }

    // A 1B reply that never comes: the event columns fill, date and time stay empty, k stays.
    void aDateThatNeverComes()
    {
        QVERIFY(start(301, 5));
        form->Replies.waitMs = EventLogLine::ShortWaitMs;
        QVERIFY(command(QStringLiteral("eventlog-drop %1 1B 2 -1")));
        form->SpeedButton_Load->click();
        QTRY_VERIFY(line->requestsFor(2) >= 4);
        QCOMPARE(form->RecordIndex, 2);
        const QStringList row = gridRow(*form->StringGrid1, 3);
        QCOMPARE(row.mid(0, 6), expectedRow(Seed, 3).mid(0, 6));
        QCOMPARE(row.mid(6), QStringList({{}, {}}));
        form->SpeedButton_Load->click();
        QTRY_VERIFY(!form->Timer1->enabled());
    }

    // Replies that carry another panel's bus address, or another record's index, are not the
    // record's: nothing is filled, and the read does not move on.
    void repliesOfAnotherPanelOrRecord_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("total");
        QTest::newRow("another panel") << "eventlog-foreign %1 3"
                                       << "";
        QTest::newRow("another record") << "eventlog-skew %1 1"
                                        << "301";
    }
    void repliesOfAnotherPanelOrRecord()
    {
        QFETCH(QString, fault);
        QFETCH(QString, total);
        QVERIFY(start(301, 3));
        form->Replies.waitMs = EventLogLine::ShortWaitMs;
        QVERIFY(command(fault));
        form->SpeedButton_Load->click();
        QTRY_VERIFY(line->requestsFor(0) >= 4);
        QCOMPARE(form->RecordIndex, 0);
        QCOMPARE(form->Edit_TotalLog->text(), total);
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(gridRow(*form->StringGrid1, row), emptyRow(row));
        form->SpeedButton_Load->click();
        QTRY_VERIFY(!form->Timer1->enabled());
    }

    // The size comes too late for its wait: k starts again at 0 on every tick until it is
    // there, and the late reply of this read counts.
    void aLateSize()
    {
        QVERIFY(start(301, 3));
        form->Replies.waitMs = 60;
        QVERIFY(command(QStringLiteral("eventlog-size %1 150")));
        QVERIFY(readToEnd(*form));
        QCOMPARE(form->Edit_TotalLog->text(), QStringLiteral("301"));
        QVERIFY(line->sizeRequests() >= 2);
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(gridRow(*form->StringGrid1, row), expectedRow(Seed, row));
    }

    // A second read restarts at k = 0 and takes nothing from the first one's replies.
    void aSecondRead()
    {
        QVERIFY(start(301, 3));
        QVERIFY(readToEnd(*form));
        QVERIFY(line->command(QStringLiteral("eventlog-panel %1 aspt-a 301 40").arg(Address)));
        QVERIFY(readToEnd(*form));
        QCOMPARE(form->RecordIndex, 3);
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(gridRow(*form->StringGrid1, row), expectedRow(40, row));
    }

    void shortRepliesDoNotCount()
    {
        QVERIFY(start(301, 2));
        form->Replies.waitMs = EventLogLine::ShortWaitMs;
        QVERIFY(command(QStringLiteral("eventlog-short %1 7")));
        form->SpeedButton_Load->click();
        QTRY_VERIFY(line->requestsFor(0) >= 4);
        QCOMPARE(form->Edit_TotalLog->text(), QStringLiteral("301")); // the size needs two bytes
        QCOMPARE(gridRow(*form->StringGrid1, 1), emptyRow(1));
        form->SpeedButton_Load->click();
    }

    // A request refused three times stops the read at its record with a message; a new read
    // starts at the newest record again.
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
        QVERIFY(start(301, 5));
        const int refusedBefore = adapter().refusedCount();
        adapter().refuse(QStringLiteral("EEFF0B01"), QStringLiteral("0300"), refusals);
        QVERIFY(readToEnd(*form));
        QCOMPARE(adapter().refusedCount() - refusedBefore, refusals);
        QCOMPARE(gridRow(*form->StringGrid1, 3), expectedRow(Seed, 3));
        if (stops) {
            QCOMPARE(answerer.texts(),
                     QStringList{"Чтение архива остановлено на записи №4: нет связи с прибором, ответ библиотеки "
                                 "UsbCan.dll = 5"});
            QCOMPARE(answerer.windows().first().kind, int(dkError));
            QCOMPARE(gridRow(*form->StringGrid1, 4), emptyRow(4));
            QCOMPARE(gridRow(*form->StringGrid1, 5), emptyRow(5));
            QCOMPARE(form->RecordIndex, 3);
            QVERIFY(!form->Timer1->enabled());
            QVERIFY(readToEnd(*form));
        }
        QCOMPARE(gridRow(*form->StringGrid1, 4), expectedRow(Seed, 4));
        QCOMPARE(gridRow(*form->StringGrid1, 5), expectedRow(Seed, 5));
        QCOMPARE(form->RecordIndex, 5);
        QCOMPARE(answerer.unexpected(), 0);
    }
};

QTEST_MAIN(tst_EventLogAsptA)
#include "tst_eventlog_aspt_a.moc"
