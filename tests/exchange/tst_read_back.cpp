// A write and the read-back that follows it, end to end on a simulated device: the pages show
// what the device holds afterwards, keep what only the program holds, and the write asks first
// where it would not do what the pages show.

#include "ReadFixture.h"
#include "editor/TablePages.h"
#include "platform/SpinEdit.h"
#include "service/ChengeAddresDeviceForm.h"
#include "support/FastClock.h"

#include <QFile>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int ObjectName = 7; // the text parameter of the general table

// What a write whose read-back got no answer from the address says: the configuration went,
// and nothing confirms it was written.
QString noAnswer(int address)
{
    return QStringLiteral("Конфигурация отправлена на адрес %1, но прибор не ответил на контрольное чтение: "
                          "запись не подтверждена.")
        .arg(address);
}

template <class T> T *keyControl(const ReadFixture &fixture, const QString &prefix)
{
    return qobject_cast<T *>(fixture.control(prefix, Keys));
}

RecordTreeView *keyList(const ReadFixture &fixture)
{
    return keyControl<RecordTreeView>(fixture, QStringLiteral("tvKey"));
}

// Adds a key of that number to the key page, as the user does, and leaves it selected.
void addKey(const ReadFixture &fixture, int number)
{
    keyControl<QToolButton>(fixture, QStringLiteral("btnKeyAdd"))->click();
    RecordTreeView *keys = keyList(fixture);
    keys->setSelected(keys->Items()->top(keys->Items()->topCount() - 1));
    keyControl<SpinEdit>(fixture, QStringLiteral("editKeyNo"))->setValue(number);
}

// Runs Write, choosing the device and then answering its questions with `answers`, and waits
// until the read-back has ended.
bool write(ReadFixture &fixture, const QStringList &answers = {})
{
    fixture.chooseDevice(1);
    for (const QString &answer : answers)
        fixture.answerer.click(answer);
    fixture.form->actWrite->trigger();
    return QTest::qWaitFor([&fixture] { return fixture.readDone() && !fixture.form->ReadingBack(); }, 30000);
}

// Reads the device at `address` so that the key page shows the keys of these numbers: a read
// asks for the keys the page lists.
bool readWithKeys(ReadFixture &fixture, int address, const QList<int> &numbers)
{
    if (!fixture.read(address))
        return false;
    for (int number : numbers)
        addKey(fixture, number);
    return fixture.read(address);
}

// Queues the user's answer to a selection window: Торнел-А chosen, the address typed into the
// window's box, then the button clicked.
void chooseAt(ReadFixture &fixture, int address, const QString &button = QStringLiteral("btnSelect"))
{
    fixture.answerer.handle([address, button](QWidget *window) {
        auto *selection = qobject_cast<TSelectDeviceForm *>(window);
        if (!selection) {
            window->close();
            return;
        }
        const TreeNodes &entries = *selection->tvDevice->Items();
        for (int i = 0; i < entries.topCount(); ++i)
            if (TSelectDeviceForm::EntryName(entries.top(i)->text) == QStringLiteral("Торнел-А"))
                selection->tvDevice->setSelected(entries.top(i));
        selection->CSpinEdit_addrDev->selectAll();
        QTest::keyClicks(selection->CSpinEdit_addrDev, QString::number(address));
        QTest::mouseClick(selection->findChild<QPushButton *>(button), Qt::LeftButton);
    });
}

// Starts a new configuration of Торнел-А at `address`.
void newConfiguration(ReadFixture &fixture, int address)
{
    chooseAt(fixture, address);
    fixture.form->actNewFile->trigger();
}

// The sample catalogue's Торнел-А played at 1 and at 4.
const QStringList TwoOfAType{"--device", "14:1", "--device", "14:4"};

// Gives the two keys of their own: 5 and 7 the one at 1, 8 and 9 the one at 4.
bool holdKeys(ReadFixture &fixture)
{
    for (const char *command : {"config-key 1 5", "config-key 1 7", "config-key 4 8", "config-key 4 9"})
        if (!fixture.command(QLatin1String(command)))
            return false;
    return true;
}

} // namespace

class ReadBackTest : public QObject {
    Q_OBJECT
private slots:
    // The device took the write and then said nothing: the pages keep what was written, and the
    // user learns that the write went but the read-back got no answer.
    void aSilentReadBackKeepsWhatWasWritten()
    {
        FastClock clock(10);
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        fixture.grid(General)->SetCellText(0, 1, QStringLiteral("45"));
        addKey(fixture, 5);
        QVERIFY(fixture.command(QStringLiteral("config-silent 1")));
        fixture.chooseDevice(1);
        fixture.answerer.click(QStringLiteral("btnOK"));
        fixture.form->actWrite->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.messages().size(), 1, 30000);
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QVERIFY2(fixture.messages().first().startsWith(noAnswer(1)), qPrintable(fixture.messages().first()));
        QVERIFY(fixture.progress->Panel1->text().startsWith(noAnswer(1).chopped(1)));

        QCOMPARE(fixture.form->PageControl->count(), 5);
        QVERIFY(fixture.form->PageControl->isEnabled());
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("45"));
        QCOMPARE(fixture.keyTexts(Keys),
                 QStringList({QStringLiteral("1. Мастер-ключ"), QStringLiteral("2. <ключ> №5")}));
        QVERIFY(WholeShownDevice(*fixture.form));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 1 1 1")), QStringLiteral("45"));
    }

    // The service window gives the shown device a new address: the pages go with it, and Write
    // goes to it there, knowing the keys the read at its old address found.
    void thePagesFollowTheirDeviceToItsNewAddress()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:9")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(9));
        fixture.answerer.handle([](QWidget *window) {
            auto *service = qobject_cast<TChengeAddresDeviceForm *>(window);
            auto *poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, window, [service, poll] {
                const TreeNodes &entries = *service->tvDevice->Items();
                for (int i = 0; i < entries.topCount(); ++i) {
                    if (entries.top(i)->text == QStringLiteral("Торнел-А <12>")) {
                        poll->stop();
                        QTest::mouseClick(service->btnClose, Qt::LeftButton);
                        return;
                    }
                    if (entries.top(i)->text == QStringLiteral("Торнел-А <9>") && !service->tvDevice->Selected()) {
                        service->tvDevice->setSelected(entries.top(i));
                        service->CSpinEdit_NewAddrDev->selectAll();
                        QTest::keyClicks(service->CSpinEdit_NewAddrDev, QStringLiteral("12"));
                        QTest::mouseClick(service->btnSaveAddrDev, Qt::LeftButton);
                        return;
                    }
                }
            });
            poll->start(20);
        });
        fixture.form->actChangeAddrDev->trigger();
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QVERIFY2(fixture.form->windowTitle().endsWith(QStringLiteral("Адрес-12")),
                 qPrintable(fixture.form->windowTitle()));
        QCOMPARE(fixture.form->CurrentDevice->record<CDevice>()->device_addr, 12);
        QCOMPARE(fixture.offeredByWrite(), QStringLiteral("Торнел-А <12>"));

        fixture.grid(General)->SetCellText(0, 1, QStringLiteral("45"));
        fixture.chooseDevice(12);
        fixture.form->actWrite->trigger();
        QVERIFY(QTest::qWaitFor([&fixture] { return fixture.readDone() && !fixture.form->ReadingBack(); }, 30000));
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.messages(), QStringList());
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 12 1 1 1")), QStringLiteral("45"));
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("45"));
        QVERIFY(fixture.form->windowTitle().endsWith(QStringLiteral("Адрес-12")));
    }

    // Key names and text values live in the program only: the read-back keeps them, matched by
    // key number and by cell.
    void namesAndTextsOutliveTheReadBack()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        addKey(fixture, 16);
        keyControl<QLineEdit>(fixture, QStringLiteral("editKeyName"))->setText(QStringLiteral("Склад"));
        fixture.grid(General)->SetCellText(ObjectName, 1, QStringLiteral("Склад 2"));
        fixture.grid(General)->SetCellText(0, 1, QStringLiteral("45"));

        QVERIFY(write(fixture));
        QCOMPARE(fixture.messages(), QStringList());
        QCOMPARE(fixture.keyTexts(Keys),
                 QStringList({QStringLiteral("1. Мастер-ключ"), QStringLiteral("2. <Склад> №16")}));
        QCOMPARE(fixture.key(Keys, 1)->name, QStringLiteral("<Склад> №16"));
        QCOMPARE(fixture.grid(General)->CellText(ObjectName, 1), QStringLiteral("Склад 2"));
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("45"));
    }

    // Columns of a text parameter that read the same default share one record: each keeps its
    // own text through the read-back, not the last column's.
    void textsOfManyColumnsStayInTheirColumns()
    {
        QFile sample(QStringLiteral(TORNEL_SOURCE_DIR "/resources/catalogue/devices.xml"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        QByteArray catalogue = sample.readAll();
        // After the loops' last parameter.
        const qsizetype at = catalogue.indexOf("/>", catalogue.indexOf("<Parameter name=\"Контроль обрыва\""));
        QVERIFY(at >= 0);
        catalogue.insert(at + 2,
                         "<Parameter name=\"Название шлейфа\" type=\"текстовый\" can_id_razdel=\"0\" address=\"0\" "
                         "address_bit=\"0\" default_value=\"Шлейф\" min_value=\"0\" max_value=\"0\" formula=\"0\"/>");
        constexpr int LoopName = 6;
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")}, catalogue);
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        QCOMPARE(fixture.grid(Loops)->CellText(LoopName, 2), QStringLiteral("Шлейф"));
        fixture.grid(Loops)->SetCellText(LoopName, 1, QStringLiteral("Склад"));
        fixture.grid(Loops)->SetCellText(LoopName, 2, QStringLiteral("Офис"));

        QVERIFY(write(fixture));
        QCOMPARE(fixture.messages(), QStringList());
        QCOMPARE(fixture.grid(Loops)->CellText(LoopName, 1), QStringLiteral("Склад"));
        QCOMPARE(fixture.grid(Loops)->CellText(LoopName, 2), QStringLiteral("Офис"));
        QCOMPARE(fixture.grid(Loops)->CellText(LoopName, 3), QStringLiteral("Шлейф"));
    }

    // The frames cannot delete a key: a key removed from the page stays in the device. The write
    // says so first, and the read-back asks for it, so the page shows it again.
    void aRemovedKeyIsNamedAndComesBack()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        for (const char *number : {"5", "7", "9"})
            QVERIFY(fixture.command(QStringLiteral("config-key 1 ") + QLatin1String(number)));
        QVERIFY(fixture.read(1));
        // A read asks for the keys on the page: with them there, the next one shows them all.
        for (int number : {5, 7, 9})
            addKey(fixture, number);
        QVERIFY(fixture.read(1));
        QCOMPARE(fixture.keyTexts(Keys).size(), 4);

        keyList(fixture)->setSelected(keyList(fixture)->Items()->top(2));
        QCOMPARE(fixture.key(Keys, 2)->name, QStringLiteral("<ключ> №7"));
        keyControl<QToolButton>(fixture, QStringLiteral("btnKeyRemove"))->click();
        QCOMPARE(fixture.keyTexts(Keys).size(), 3);

        fixture.chooseDevice(1);
        fixture.answerer.click(QStringLiteral("btnNo"));
        fixture.form->actWrite->trigger();
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.messages().size(), 1);
        QVERIFY2(fixture.messages().first().startsWith(QStringLiteral("В приборе с адресом 1 есть ключ «<ключ> №7»")),
                 qPrintable(fixture.messages().first()));
        QVERIFY2(fixture.messages().first().contains(QStringLiteral("в приборе он останется")),
                 qPrintable(fixture.messages().first()));
        QCOMPARE(fixture.writeFramesSeen(), 0);

        QVERIFY(write(fixture, {QStringLiteral("btnYes")}));
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QStringList numbers;
        for (int i = 0; i < 4; ++i)
            numbers << (fixture.key(Keys, i) ? fixture.key(Keys, i)->name : QString());
        QCOMPARE(numbers, QStringList({QStringLiteral("Мастер-ключ"), QStringLiteral("<ключ> №5"),
                                       QStringLiteral("<ключ> №9"), QStringLiteral("<ключ> №7")}));
    }

    // A table the device did not answer shows the catalogue's defaults: writing them would go
    // over the device's own values, so the write asks first, naming the table. Text values,
    // which the write does not send, do not count.
    void defaultsOverValuesNeverReadAreAskedFor()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("config-set 1 3 1 2 2")));   // ПЦН
        QVERIFY(fixture.command(QStringLiteral("config-set 1 3 1 3 999"))); // seconds
        QVERIFY(fixture.command(QStringLiteral("config-drop 1 04")));
        // The read tells what it did not read.
        QVERIFY(fixture.read(1, [&] { fixture.answerer.click(QStringLiteral("btnOK")); }));
        QCOMPARE(fixture.cell(Outputs, 2, 1), QStringLiteral("?120"));
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("30"));
        QTRY_COMPARE(fixture.messages().size(), 1);
        QVERIFY2(fixture.messages().first().startsWith(QStringLiteral("Из прибора считаны не все значения")),
                 qPrintable(fixture.messages().first()));

        fixture.chooseDevice(1);
        fixture.answerer.click(QStringLiteral("btnNo"));
        fixture.form->actWrite->trigger();
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.messages().mid(1),
                 QStringList{QStringLiteral("В таблице «Выходы» есть значения, не считанные из прибора: вместо них в "
                                            "прибор с адресом 1 будут записаны значения по умолчанию.\nЗаписать "
                                            "значения по умолчанию?")});
        QCOMPARE(fixture.writeFramesSeen(), 0);
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 3 1 3")), QStringLiteral("999"));

        // Yes writes them.
        QVERIFY(write(fixture, {QStringLiteral("btnYes")}));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 3 1 3")), QStringLiteral("120"));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 3 1 2")), QStringLiteral("0"));
    }

    // A configuration written to another address than the one its pages are of: Write asks,
    // after the choice, about the keys of the device at the chosen address, as the last read of
    // that address found them; when no read told them, the device may hold any, and Write asks
    // all the same. The read-back then reads the device written to, and the pages are of it.
    void writeAsksAboutTheChosenAddress_data()
    {
        QTest::addColumn<int>("read");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("keysAfter");
        QTest::newRow("the device shown before read, not the one written to")
            << 1 << QStringLiteral("Ключи прибора с адресом 4 не считывались: ")
            << QStringList{QStringLiteral("1. Мастер-ключ")};
        QTest::newRow("the device written to read before")
            << 4
            << QStringLiteral("В приборе с адресом 4 есть ключи «Мастер-ключ», «<ключ> №8», «<ключ> №9», которых нет в "
                              "таблице")
            << QStringList{QStringLiteral("1. Мастер-ключ"), QStringLiteral("2. <ключ> №8"),
                           QStringLiteral("3. <ключ> №9")};
    }

    void writeAsksAboutTheChosenAddress()
    {
        QFETCH(int, read);
        QFETCH(QString, question);
        QFETCH(QStringList, keysAfter);
        ReadFixture fixture(TwoOfAType);
        QVERIFY(fixture.sim->isReady());
        QVERIFY(holdKeys(fixture));
        QVERIFY(readWithKeys(fixture, read, read == 1 ? QList<int>{5, 7} : QList<int>{8, 9}));
        newConfiguration(fixture, 1);
        QCOMPARE(fixture.keyTexts(Keys), QStringList());
        fixture.grid(General)->SetCellText(0, 1, QStringLiteral("45"));

        chooseAt(fixture, 4);
        fixture.answerer.click(QStringLiteral("btnNo"));
        fixture.form->actWrite->trigger();
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.messages().size(), 1);
        QVERIFY2(fixture.messages().first().startsWith(question), qPrintable(fixture.messages().first()));
        QVERIFY2(!fixture.messages().first().contains(QStringLiteral("№5")), qPrintable(fixture.messages().first()));
        QCOMPARE(fixture.writeFramesSeen(), 0);
        QVERIFY(fixture.form->windowTitle().endsWith(QStringLiteral("Адрес-1")));

        chooseAt(fixture, 4);
        fixture.answerer.click(QStringLiteral("btnYes"));
        fixture.form->actWrite->trigger();
        QVERIFY(QTest::qWaitFor([&fixture] { return fixture.readDone() && !fixture.form->ReadingBack(); }, 30000));
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.messages().size(), 2);
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 4 1 1 1")), QStringLiteral("45"));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 1 1 1")), QStringLiteral("30"));
        QCOMPARE(fixture.keyTexts(Keys), keysAfter);
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("45"));
        QVERIFY(fixture.form->windowTitle().endsWith(QStringLiteral("Адрес-4")));
        QCOMPARE(fixture.savedAddress(), QByteArray("4"));
    }

    // A write to another address that does not go leaves the pages at their own address: Save
    // keeps it, and the next Write offers it again.
    void aWriteGivenUpKeepsTheShownAddress_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer");
        QTest::newRow("the window cancelled") << QStringLiteral("btnCancel") << QString();
        QTest::newRow("the question declined") << QStringLiteral("btnSelect") << QStringLiteral("btnNo");
    }

    void aWriteGivenUpKeepsTheShownAddress()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        ReadFixture fixture(TwoOfAType);
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        chooseAt(fixture, 4, button);
        if (!answer.isEmpty())
            fixture.answerer.click(answer);
        fixture.form->actWrite->trigger();
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.answerer.pending(), 0);
        QCOMPARE(fixture.writeFramesSeen(), 0);
        QVERIFY(fixture.form->windowTitle().endsWith(QStringLiteral("Адрес-1")));
        QCOMPARE(fixture.savedAddress(), QByteArray("1"));
        QCOMPARE(fixture.offeredByWrite(), QStringLiteral("Торнел-А <1>"));
    }

    // The device written to took the configuration and then said nothing: the pages, which keep
    // what was written, are of it now.
    void aSilentDeviceWrittenToOwnsThePages()
    {
        FastClock clock(10);
        ReadFixture fixture(TwoOfAType);
        QVERIFY(fixture.sim->isReady());
        // Both devices read: Write knows the keys of the one it goes to and has nothing to ask.
        QVERIFY(fixture.read(4));
        QVERIFY(fixture.read(1));
        fixture.grid(General)->SetCellText(0, 1, QStringLiteral("45"));
        QVERIFY(fixture.command(QStringLiteral("config-silent 4")));
        chooseAt(fixture, 4);
        fixture.answerer.click(QStringLiteral("btnOK"));
        fixture.form->actWrite->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.messages().size(), 1, 30000);
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QVERIFY2(fixture.messages().first().startsWith(noAnswer(4)), qPrintable(fixture.messages().first()));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 4 1 1 1")), QStringLiteral("45"));
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("45"));
        QVERIFY(fixture.form->windowTitle().endsWith(QStringLiteral("Адрес-4")));
        QCOMPARE(fixture.savedAddress(), QByteArray("4"));
    }
};

QTEST_MAIN(ReadBackTest)
#include "tst_read_back.moc"
