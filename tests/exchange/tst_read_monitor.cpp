/*
 * Checks the CAN monitor against the simulator and the exchange log during one read. The test
 * parses every monitor row back into a frame: rows marked as sent must match, in order, exactly
 * the frames the simulator received. Rows marked as received must end with the same sequence the
 * read left in UsbCan.Log.
 */
#include "ReadFixture.h"
#include "link/PaketGridModel.h"
#include "link/ShowPaketsForm.h"

// The CAN monitor during a read of a simulated device: a row for every frame on the line.
class ReadMonitorTest : public QObject {
    Q_OBJECT
private slots:
    void listsEveryFrameOfARead()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        TShowPaketsForm monitor(fixture.form.get());
        QVERIFY(fixture.read(1));
        // Rows may still be arriving after the read returns, so the test waits until every frame
        // row is held before reading cells.
        QTRY_COMPARE(monitor.Rows->heldRows(), monitor.Rows->frameRows());

        QList<DevSim::Frame> sent;
        QList<TPaket> received;
        for (qsizetype row = 0; row < monitor.Rows->frameRows(); ++row) {
            const QString id = monitor.Rows->cellText(row, PaketRow::IdColumn);
            const QByteArray data = QByteArray::fromHex(monitor.Rows->cellText(row, PaketRow::DataColumn).toLatin1());
            const QByteArray idBytes = QByteArray::fromHex(id.toLatin1());
            // The ID column holds four hex bytes; they are rebuilt into a TextId in column order.
            const TextId textId{uint8_t(idBytes[0]), uint8_t(idBytes[1]), uint8_t(idBytes[2]), uint8_t(idBytes[3])};
            if (monitor.Rows->cellText(row, PaketRow::ActionColumn) == QStringLiteral("  (Получен)")) {
                TPaket paket;
                paket.Id = textId;
                std::copy(data.begin(), data.end(), paket.Data.begin());
                received.append(paket);
            } else {
                QCOMPARE(monitor.Rows->cellText(row, PaketRow::ActionColumn), QStringLiteral("  (Отправлен)"));
                // Sent rows are packed back into a raw CAN ID so they compare directly with the
                // simulator's frames.
                sent.append({RawId::pack(textId), data, true});
            }
        }
        // Every frame the simulator saw from the program, in order.
        QVERIFY(!sent.isEmpty());
        for (const DevSim::Frame &frame : std::as_const(sent)) {
            const std::optional<DevSim::Frame> seen =
                fixture.sim->waitForRx([](const DevSim::Frame &) { return true; });
            QVERIFY(seen);
            QCOMPARE(seen->id, frame.id);
            QCOMPARE(seen->data, frame.data);
        }
        // After all matched frames, a further frame within 200 ms would mean the monitor missed
        // one.
        QVERIFY(!fixture.sim->waitForRx([](const DevSim::Frame &) { return true; }, 200));
        // Every reply the read collected since it last cleared the exchange log, in order.
        QVERIFY(!UsbCan.Log.isEmpty());
        QVERIFY(received.size() >= UsbCan.Log.size());
        // The log only holds replies since its last clear, so only the tail of the received rows
        // is compared, as many as the log holds.
        const QList<TPaket> lastReceived = received.mid(received.size() - UsbCan.Log.size());
        for (qsizetype i = 0; i < UsbCan.Log.size(); ++i) {
            QCOMPARE(lastReceived[i].Id, UsbCan.Log[i].Id);
            QCOMPARE(lastReceived[i].Data, UsbCan.Log[i].Data);
        }
    }
};

QTEST_MAIN(ReadMonitorTest)
#include "tst_read_monitor.moc"
