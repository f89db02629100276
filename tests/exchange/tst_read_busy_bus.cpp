// Configuration reads while another program on the bus sends bursts of frames that are no
// device's replies: the read ends after its ticks, with every value, or with a word to the user
// naming how many values it did not read.

#include "ReadFixture.h"
#include "app/MessageDialog.h"
#include "exchange/ValuesNotRead.h"
#include "link/ShowPaketsForm.h"

namespace {

// 4,000 frames every 10 ms: far more than a real bus carries.
const QString Bursts = QStringLiteral("flood 2000000000 20FF3F00FF00112233445566 400000 4000");

int valuesNotRead(const ReadFixture &fixture)
{
    int values = 0;
    for (const TableNotRead &table : ValuesNotRead(*fixture.form, fixture.form->CurrentDevice))
        values += table.values;
    return values;
}

} // namespace

class ReadBusyBusTest : public QObject {
    Q_OBJECT
private slots:
    void aReadUnderBurstsEndsAndSaysWhatItMissed()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("config-set 1 1 1 1 45")));
        // The monitor takes every frame's row, as in the program.
        TShowPaketsForm monitor(fixture.form.get());
        // The program's own budget of ticks.
        Usb_TotalPaket = 300;
        QVERIFY(fixture.command(Bursts));
        fixture.chooseDevice(1);
        fixture.form->actRead->trigger();
        const bool done = QTest::qWaitFor([&] { return fixture.readDone(); }, 180000);
        QVERIFY(fixture.command(QStringLiteral("flood-stop")));
        QVERIFY(done);

        const int notRead = valuesNotRead(fixture);
        const QStringList messages = fixture.messages();
        if (notRead == 0) {
            QCOMPARE(messages, QStringList());
            QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("45"));
        } else {
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.first().startsWith(
                         QStringLiteral("Из прибора считаны не все значения: не считано %1 (").arg(notRead)),
                     qPrintable(messages.first()));
            QCOMPARE(fixture.form->StatusText(), QStringLiteral("Не считано значений: %1").arg(notRead));
        }
    }
};

QTEST_MAIN(ReadBusyBusTest)
#include "tst_read_busy_bus.moc"
