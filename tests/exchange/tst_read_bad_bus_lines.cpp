#include "ReadFixture.h"
#include "support/BadBusLines.h"

#include <QTcpSocket>

// A local process writes garbage to the simulated line while the program reads a device: the
// line refuses it, and the read goes on as if it had not been written.
class ReadBadBusLinesTest : public QObject {
    Q_OBJECT
private slots:
    void theReadCompletes_data() { addBadBusLineRows(); }

    void theReadCompletes()
    {
        QFETCH(QByteArray, line);
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("config-set 1 1 1 1 45")));

        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, fixture.sim->port());
        QVERIFY(raw.waitForConnected(5000));
        raw.write("connect:can0\n" + line);
        // Once more when the read is under way.
        QTimer::singleShot(0, &raw, [&raw, &line] { raw.write(line); });

        QVERIFY(fixture.read(1));
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.form->PageControl->count(), 5);
        QCOMPARE(fixture.cell(0, 0, 1), QStringLiteral("45"));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.sim->command(QStringLiteral("dropped")) != QLatin1String("ok 0"), 30000);
    }
};

QTEST_MAIN(ReadBadBusLinesTest)
#include "tst_read_bad_bus_lines.moc"
