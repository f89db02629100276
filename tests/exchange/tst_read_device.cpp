#include "ReadFixture.h"
#include "editor/TablePages.h"
#include "catalogue/ConfigForm.h"
#include "platform/SpinEdit.h"

#include <QApplication>

namespace {

// Clicks New when the read's tick shows the status window: the timer is off while its tick runs.
class ClickDuringTick : public QObject {
public:
    explicit ClickDuringTick(TMainForm *form) : form_(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !form_->Timer1->enabled() && !clicked_) {
            clicked_ = true;
            QTimer::singleShot(0, form_, [form = form_] { form->actNewFile->trigger(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TMainForm *form_;
    bool clicked_ = false;
};

} // namespace

// Reading a simulated device end to end: requests, replies on the bus, decoding, pages.
class ReadDeviceTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheValuesTheDeviceHolds()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        // Общие параметры: exit time 45, siren 4 (shown 5), sound off, board on, mode 1.
        for (const char *line :
             {"config-set 1 1 1 1 45", "config-set 1 1 1 3 4", "config-set 1 1 1 4 0", "config-set 1 1 1 5 1",
              "config-set 1 1 1 7 1", "config-set 1 2 3 2 2", "config-set 1 2 3 3 15", "config-set 1 3 2 3 300",
              "config-key 1 5 5 2 3 0 10 20 30 40 50 60"})
            QVERIFY2(fixture.command(QLatin1String(line)), line);
        // The key list of an earlier read: the master key, key 5 and key 7, which the device lacks.
        for (const char *text : {"1. Мастер-ключ", "2. <ключ> №5", "3. <ключ> №7"})
            fixture.form->KeyBuffer->Items()->addChild(nullptr, QString::fromUtf8(text));

        QVERIFY(fixture.read(1));
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.form->PageControl->count(), 5);
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("45"));
        QCOMPARE(fixture.cell(General, 1, 1), QStringLiteral("30"));
        QCOMPARE(fixture.cell(General, 2, 1), QStringLiteral("5"));
        QCOMPARE(fixture.cell(General, 3, 1), QStringLiteral(" "));
        QCOMPARE(fixture.cell(General, 4, 1), QStringLiteral("+"));
        QCOMPARE(fixture.cell(General, 5, 1), QStringLiteral("+"));
        QCOMPARE(fixture.cell(General, 6, 1), QStringLiteral("В составе системы"));
        QCOMPARE(fixture.cell(General, 7, 1), QStringLiteral("?Объект 1")); // the device sends no text
        QCOMPARE(fixture.cell(Loops, 0, 3), QStringLiteral("3"));
        QCOMPARE(fixture.cell(Loops, 1, 3), QStringLiteral("Пожарный"));
        QCOMPARE(fixture.cell(Loops, 1, 2), QStringLiteral("Охранный"));
        QCOMPARE(fixture.cell(Loops, 2, 3), QStringLiteral("15"));
        QCOMPARE(fixture.cell(Outputs, 0, 2), QStringLiteral("2"));
        QCOMPARE(fixture.cell(Outputs, 2, 2), QStringLiteral("300"));

        // The keys asked for that the device holds, in the key list's order.
        QCOMPARE(fixture.keyTexts(Keys),
                 QStringList({QStringLiteral("1. Мастер-ключ"), QStringLiteral("2. <ключ> №5")}));
        const CKey *key = fixture.key(Keys, 1);
        QVERIFY(key);
        QCOMPARE(key->key_type, 2);
        QCOMPARE(key->key_code, QStringLiteral("0A141E28323C"));
        QCOMPARE(key->Key_hos.mid(0, 3), QList<bool>({true, true, false}));

        QVERIFY(UsbCan.Connected); // the link stays open after a read
        QCOMPARE(fixture.form->windowTitle(), QStringLiteral("ТОРНЕЛ-Prog    прибор Торнел-А  Адрес-1"));
        QCOMPARE(fixture.progress->Panel1->text(),
                 QStringLiteral("Всего загруженно пакетов = %1").arg(UsbCan.Log.size()));
    }

    // Without a key list the read asks for any key; the device answers with every key it holds,
    // and the page shows the first. The next read asks for the keys on the page.
    void readsKeysWithoutAKeyList()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        QCOMPARE(fixture.keyTexts(Keys), QStringList{QStringLiteral("1. Мастер-ключ")});
        QVERIFY(fixture.command(QStringLiteral("config-unkey 1 0")));
        QVERIFY(fixture.read(1));
        QCOMPARE(fixture.keyTexts(Keys), QStringList());
        QCOMPARE(fixture.form->KeyBuffer->Items()->topCount(), 1);
        QVERIFY(fixture.sim->waitForRx(DevSim::frameIs(0x10BFE003, QByteArray::fromHex("0000000000000000"))));
    }

    // Only the chosen device's replies count; of two that claim its address, the first to arrive.
    void readsTheChosenDeviceOnly()
    {
        ReadFixture fixture(
            {QStringLiteral("--device"), QStringLiteral("14:1"), QStringLiteral("--device"), QStringLiteral("14:2")});
        QVERIFY(fixture.sim->isReady());
        QFile state(fixture.folder.filePath(QStringLiteral("line.state")));
        QVERIFY(state.open(QIODevice::WriteOnly));
        state.write("# exit times of the two devices\nconfig-set 1 1 1 1 11\n\nconfig-set 2 1 1 1 22\n");
        state.close();
        QVERIFY(fixture.command(QStringLiteral("config-state ") + state.fileName()));
        QVERIFY(fixture.read(1));
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("11"));
        QVERIFY(fixture.read(2));
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("22"));
        QCOMPARE(fixture.form->windowTitle(), QStringLiteral("ТОРНЕЛ-Prog    прибор Торнел-А  Адрес-2"));
        QVERIFY(fixture.command(QStringLiteral("config-foreign 2 1")));
        QVERIFY(fixture.command(QStringLiteral("config-delay 2 30")));
        QVERIFY(fixture.read(1));
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("11"));
    }

    // A catalogue reload frees the node the read collects for: the read ends there.
    void aCatalogueReloadEndsTheRead()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        Usb_TotalPaket = 1000;
        fixture.chooseDevice(1);
        fixture.form->actRead->trigger();
        QVERIFY(fixture.form->Timer1->interval() != 0);
        fixture.catalogueWindow->LoadXmlToTree(TConfigForm::CatalogueFileName(), fixture.catalogueWindow->tvConfig);
        QCOMPARE(fixture.form->Timer1->interval(), 0);
        QVERIFY(!fixture.form->CurrentDevice);
        QTest::qWait(100);
        QCOMPARE(fixture.form->PageControl->count(), 0);
    }

    // The requests' statuses let events run: a catalogue reload meanwhile (New, Open or another
    // Read clicked) frees the chosen device, and the read ends without collecting for it.
    void aCatalogueReloadWhileRequestingEndsTheRead()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        TConfigForm *catalogue = fixture.catalogueWindow.get();
        fixture.chooseDevice(1, [catalogue] {
            QTimer::singleShot(0, catalogue, [catalogue] {
                catalogue->LoadXmlToTree(TConfigForm::CatalogueFileName(), catalogue->tvConfig);
            });
        });
        fixture.form->actRead->trigger();
        QCOMPARE(fixture.answerer.pending(), 0);
        QVERIFY(!fixture.form->CurrentDevice);
        QCOMPARE(fixture.form->Timer1->interval(), 0);
        QTest::qWait(100);
        QCOMPARE(fixture.form->PageControl->count(), 0);
        QCOMPARE(fixture.messages(), QStringList());
    }

    // The read's last tick lets events run before it decodes: New clicked then shows a device of
    // its own, and the read's replies must not be decoded into its pages.
    void aNewDocumentDuringTheLastTickKeepsItsPages()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("config-set 1 1 1 1 45")));
        Usb_TotalPaket = 1;
        fixture.chooseDevice(1);
        fixture.form->actRead->trigger();
        QVERIFY(fixture.form->Timer1->interval() != 0);
        // The tick shows the hidden status window again; the click comes while it shows.
        TMainForm *form = fixture.form.get();
        fixture.progress->hide();
        ClickDuringTick click(form);
        fixture.progress->installEventFilter(&click);
        fixture.answerer.handle([](QWidget *window) {
            auto *selection = qobject_cast<TSelectDeviceForm *>(window);
            QVERIFY(selection);
            selection->tvDevice->setSelected(selection->tvDevice->Items()->top(0));
            selection->btnSelect->click();
        });
        QVERIFY(QTest::qWaitFor([&fixture] { return fixture.answerer.pending() == 0; }, 30000));
        QTest::qWait(100);
        QVERIFY(fixture.form->CurrentDevice);
        QCOMPARE(fixture.form->Timer1->interval(), 0);
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("30"));
        QCOMPARE(fixture.messages(), QStringList());
    }

    // Addresses above 127 are devices like any other.
    void readsADeviceAtAHighAddress()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:200")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("config-set 200 1 1 1 45")));
        QVERIFY(fixture.command(QStringLiteral("config-set 200 2 3 3 15")));
        QVERIFY(fixture.read(200));
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("45"));
        QCOMPARE(fixture.cell(Loops, 2, 3), QStringLiteral("15"));
        QCOMPARE(fixture.form->windowTitle(), QStringLiteral("ТОРНЕЛ-Prog    прибор Торнел-А  Адрес-200"));
    }

    // Address 0 would ask every device on the line at once: the choice is refused with a
    // message and nothing is requested.
    void aReadAtAddressZeroSendsNothing()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        bool refused = false;
        fixture.answerer.handle([&refused](QWidget *window) {
            auto *selection = qobject_cast<TSelectDeviceForm *>(window);
            auto *poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, window, [selection, poll, &refused] {
                if (selection->tvDevice->Items()->topCount() == 0)
                    return;
                poll->stop();
                selection->tvDevice->setSelected(selection->tvDevice->Items()->top(0));
                selection->CSpinEdit_addrDev->setValue(0);
                selection->btnSelect->click();
                refused = selection->isVisible();
                selection->btnCancel->click();
            });
            poll->start(20);
        });
        fixture.answerer.click(QStringLiteral("btnOK"));
        fixture.form->actRead->trigger();
        QVERIFY(refused);
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QVERIFY(fixture.answerer.texts().last().startsWith(QStringLiteral("Адрес 0 не принадлежит")));
        QVERIFY(!UsbCan.Connected);
        QVERIFY(!fixture.form->CurrentDevice);
        QVERIFY(fixture.sim->waitForRx([](const DevSim::Frame &frame) { return frame.id == 0x1FFFFFE0; }));
        const auto isRequest = [](const DevSim::Frame &frame) { return frame.id >> 21 == 0x85; };
        QVERIFY(!fixture.sim->waitForRx(isRequest, 500));
    }

    // The pages stay the device's, though the read reloaded the catalogue: Save, Write and the
    // export still act on them.
    void aCancelledChoiceKeepsThePages()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        fixture.answerer.click(QStringLiteral("btnCancel"));
        fixture.form->actRead->trigger();
        QCOMPARE(fixture.form->PageControl->count(), 5);
        QVERIFY(fixture.form->CurrentDevice);
        QVERIFY(WholeShownDevice(*fixture.form));
        QVERIFY(!UsbCan.Connected);
        QCOMPARE(fixture.form->Timer1->interval(), 0);
    }
};

QTEST_MAIN(ReadDeviceTest)
#include "tst_read_device.moc"
