#include "ReadFixture.h"
#include "app/MessageDialog.h"
#include "exchange/ValuesNotRead.h"

#include <QApplication>

namespace {

QByteArray sampleCatalogue()
{
    QFile file(QStringLiteral(TORNEL_SOURCE_DIR "/resources/catalogue/devices.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sampleCatalogueWith(const char *from, const char *to)
{
    QByteArray text = sampleCatalogue();
    const qsizetype at = text.indexOf(from);
    return at < 0 ? QByteArray() : text.replace(at, qsizetype(qstrlen(from)), to);
}

} // namespace

// Reads that meet a device answering badly, or a broken catalogue: the pages show what arrived
// and mark the rest not read; the window stays usable.
class ReadFaultsTest : public QObject {
    Q_OBJECT
private slots:
    // The read waits its full time for a first reply, then builds the pages from the defaults.
    void aSilentDeviceGivesTheDefaultsNotRead()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("config-silent 1")));
        QVERIFY(fixture.read(1));
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("?30"));
        QCOMPARE(fixture.cell(General, 3, 1), QStringLiteral("?+"));
        QCOMPARE(fixture.cell(Loops, 0, 8), QStringLiteral("?8"));   // the column's table address
        QCOMPARE(fixture.cell(Outputs, 0, 1), QStringLiteral("?1")); // 1A shifted by its formula
        QCOMPARE(fixture.keyTexts(Keys), QStringList());
        QCOMPARE(fixture.messages().size(), 1);
        QVERIFY2(
            fixture.messages().first().startsWith(QStringLiteral("Из прибора считаны не все значения: не считано ")),
            qPrintable(fixture.messages().first()));
    }

    // Short frames carry only their first byte; the other values are not read.
    void shortRepliesGiveWhatTheyCarry()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("config-set 1 1 1 1 45")));
        QVERIFY(fixture.command(QStringLiteral("config-short 1 1")));
        QVERIFY(fixture.read(1));
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("45"));
        QCOMPARE(fixture.cell(General, 1, 1), QStringLiteral("?30"));
        QCOMPARE(fixture.cell(Loops, 0, 2), QStringLiteral("2"));
        QCOMPARE(fixture.cell(Loops, 1, 2), QStringLiteral("?Охранный"));
        QCOMPARE(fixture.keyTexts(Keys), QStringList()); // too short to name a key
    }

    void aPartialAnswer()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("config-set 1 2 1 3 9")));
        QVERIFY(fixture.command(QStringLiteral("config-drop 1 02")));
        QVERIFY(fixture.read(1));
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("30"));
        QCOMPARE(fixture.cell(Loops, 2, 1), QStringLiteral("?0"));
        QCOMPARE(fixture.cell(Loops, 0, 5), QStringLiteral("?5"));
        QCOMPARE(fixture.cell(Outputs, 2, 4), QStringLiteral("120"));
        QCOMPARE(fixture.keyTexts(Keys), QStringList{QStringLiteral("1. Мастер-ключ")});

        // The user is told how many values the read missed, and where.
        const QList<TableNotRead> notRead = ValuesNotRead(*fixture.form, fixture.form->CurrentDevice);
        QCOMPARE(notRead.size(), 1);
        QCOMPARE(notRead.first().name, fixture.form->PageControl->tabText(Loops));
        const int values = notRead.first().values;
        QVERIFY(values > 1);
        QCOMPARE(fixture.messages(),
                 QStringList{QStringLiteral("Из прибора считаны не все значения: не считано %1 («%2» - %1). На "
                                            "страницах вместо них значения по умолчанию, отмеченные как не "
                                            "считанные.\nПроверьте связь с прибором и считайте конфигурацию ещё раз.")
                                 .arg(values)
                                 .arg(notRead.first().name)});
        QCOMPARE(fixture.answerer.windows().last().kind, int(dkWarning));
        QCOMPARE(fixture.form->StatusText(), QStringLiteral("Не считано значений: %1").arg(values));
    }

    // A parameter whose byte mask is no number: its values are not read, the rest is, and the
    // user is told which catalogue entry is broken.
    void aBrokenCatalogueEntryIsReported()
    {
        const QByteArray catalogue = sampleCatalogueWith("address=\"12\"", "address=\"1x\"");
        QVERIFY(!catalogue.isEmpty());
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")}, catalogue);
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1, [&] { fixture.answerer.click(QStringLiteral("btnOK")); }));
        QTRY_COMPARE(fixture.answerer.windows().size(), 2);
        const ModalAnswerer::Window &message = fixture.answerer.windows()[1];
        QCOMPARE(message.kind, int(dkError));
        QVERIFY(message.text.contains(QStringLiteral("Время работы, с")));
        QVERIFY(message.text.contains(QStringLiteral("1x")));
        QCOMPARE(fixture.cell(Outputs, 2, 1), QStringLiteral("?120"));
        QCOMPARE(fixture.cell(Outputs, 1, 1), QStringLiteral("Сирена"));
    }

    // Whatever fails in the last tick, the timer, the cursor and the commands come back.
    void aFailureInTheLastTickLeavesAUsableWindow()
    {
        const QByteArray catalogue = sampleCatalogueWith("<Item name=\"Автономный\" value=\"0\"/>",
                                                         "<Item name=\"Автономный\" value=\"ноль\"/>");
        QVERIFY(!catalogue.isEmpty());
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")}, catalogue);
        QVERIFY(fixture.sim->isReady());
        fixture.chooseDevice(1);
        fixture.answerer.click(QStringLiteral("OK"));
        fixture.form->actRead->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.answerer.windows().size(), 2, 30000);
        QVERIFY(fixture.answerer.windows()[1].text.contains(QStringLiteral("ноль")));
        QCOMPARE(fixture.form->Timer1->interval(), 0);
        QVERIFY(fixture.form->Timer1->enabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(fixture.form->actRead->isEnabled());
        QCOMPARE(fixture.answerer.unexpected(), 0);
    }

    void aConnectionFailureIsShown()
    {
        ReadFixture fixture({});
        qputenv("USBCAN_BUS", "nosuchplugin:can0");
        fixture.form->actRead->trigger();
        QCOMPARE(fixture.progress->Panel1->text(),
                 QStringLiteral("Не могу соединиться с прибором, ответ библиотеки libUsbCAN.so = 1"));
        QVERIFY(fixture.answerer.windows().isEmpty());
        QVERIFY(!UsbCan.Connected);
        QCOMPARE(fixture.form->Timer1->interval(), 0);
    }
};

QTEST_MAIN(ReadFaultsTest)
#include "tst_read_faults.moc"
