#include "ReadFixture.h"
#include "app/MessageDialog.h"
#include "catalogue/ConfigForm.h"
#include "exchange/WriteFrames.h"
#include "link/PaketRow.h"
#include "link/PaketRowSink.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {

template <class T> T *keyControl(const ReadFixture &fixture, const QString &prefix)
{
    return qobject_cast<T *>(fixture.control(prefix, Keys));
}

// Selects the key at `index` of the key page, as a click in the list does.
void selectKey(const ReadFixture &fixture, int index)
{
    auto *keys = keyControl<RecordTreeView>(fixture, QStringLiteral("tvKey"));
    keys->setSelected(keys->Items()->top(index));
}

// Runs Write for the shown device, answering its questions with `answers`, and waits for the
// read-back.
bool writeAndReadBack(ReadFixture &fixture, const QStringList &answers = {})
{
    fixture.chooseDevice(fixture.form->CurrentDeviceAddress);
    for (const QString &answer : answers)
        fixture.answerer.click(answer);
    fixture.form->actWrite->trigger();
    return QTest::qWaitFor([&fixture] { return fixture.readDone(); }, 30000);
}

// Reloads the catalogue once the last of a write's frames has gone out and builds new pages,
// as New clicked while the write's statuses show does. The new pages may be of a device whose
// new node sits where the freed one was: the shown node is kept to stand for that.
class NewPagesAfterLastFrame : public PaketRowSink {
public:
    NewPagesAfterLastFrame(TMainForm *form, qsizetype frames) : form_(form), left_(frames) { UsbCan.SetRowSink(this); }
    ~NewPagesAfterLastFrame() override { UsbCan.SetRowSink(nullptr); }
    void AddPaketRow(const QString &, const QString &, const QString &, const QString &) override {}
    void AddFrameRow(const PaketRow &, const QString &written) override
    {
        if (written.isNull() || --left_ != 0)
            return;
        QTimer::singleShot(0, form_, [form = form_] {
            TreeNode *shown = form->CurrentDevice;
            TreeNodes *catalogue = ConfigForm->tvConfig->Items();
            emit catalogue->aboutToReset();
            emit catalogue->reset();
            form->CurrentDevice = shown;
            form->BuildPages(shown, nullptr, false);
        });
    }

private:
    TMainForm *form_;
    qsizetype left_;
};

// Keeps a setting for one test.
struct KeptSetting {
    int32_t &setting;
    int32_t kept = setting;
    ~KeptSetting() { setting = kept; }
};

} // namespace

// Writing a configuration into a simulated device, and single keys, end to end.
class WriteDeviceTest : public QObject {
    Q_OBJECT
private slots:
    // The edits of cells and keys go into the device and come back in the read-back.
    void editsReachTheDeviceAndComeBack()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        ParameterGrid *general = fixture.grid(General);
        general->SetCellText(2, 1, QStringLiteral("7")); // the device keeps one less
        general->SetCellText(3, 1, QStringLiteral(" "));
        general->SetCellText(4, 1, QStringLiteral("+"));
        general->SetCellText(6, 1, QStringLiteral("В составе системы"));
        fixture.grid(Loops)->SetCellText(1, 3, QStringLiteral("Пожарный"));
        fixture.grid(Loops)->SetCellText(2, 3, QStringLiteral("15"));
        fixture.grid(Loops)->SetCellText(3, 3, QStringLiteral("+"));
        fixture.grid(Outputs)->SetCellText(2, 2, QStringLiteral("300"));

        // A key added since the read: number 5, a proximity card, arms loop 1, disarms loop 2.
        keyControl<QToolButton>(fixture, QStringLiteral("btnKeyAdd"))->click();
        selectKey(fixture, 1);
        keyControl<SpinEdit>(fixture, QStringLiteral("editKeyNo"))->setValue(5);
        keyControl<QComboBox>(fixture, QStringLiteral("editKeyType"))->setCurrentIndex(1);
        keyControl<QLineEdit>(fixture, QStringLiteral("editKeyNumber"))->setText(QStringLiteral("0A141E28323C"));
        const QString number = QString::number(fixture.form->PageNumbers[Keys]);
        fixture.form->findChild<QCheckBox *>(QStringLiteral("chkHos%1_1").arg(number))->setChecked(true);
        fixture.form->findChild<QCheckBox *>(QStringLiteral("chkHos%1_10").arg(number))->setChecked(true);

        // The exit time is still being typed when Write is given.
        fixture.form->SelRow = 0;
        fixture.form->SelColumn = 1;
        fixture.form->lvQDblClick(general);
        qobject_cast<QLineEdit *>(fixture.control(QStringLiteral("medit"), General))->setText(QStringLiteral("45"));

        QVERIFY(writeAndReadBack(fixture));
        QCOMPARE(fixture.messages(), QStringList());
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("45"));
        QCOMPARE(fixture.cell(General, 2, 1), QStringLiteral("7"));
        QCOMPARE(fixture.cell(General, 3, 1), QStringLiteral(" "));
        QCOMPARE(fixture.cell(General, 4, 1), QStringLiteral("+"));
        QCOMPARE(fixture.cell(General, 6, 1), QStringLiteral("В составе системы"));
        QCOMPARE(fixture.cell(Loops, 1, 3), QStringLiteral("Пожарный"));
        QCOMPARE(fixture.cell(Loops, 2, 3), QStringLiteral("15"));
        QCOMPARE(fixture.cell(Loops, 3, 3), QStringLiteral("+"));
        QCOMPARE(fixture.cell(Outputs, 2, 2), QStringLiteral("300"));
        QCOMPARE(fixture.keyTexts(Keys),
                 QStringList({QStringLiteral("1. Мастер-ключ"), QStringLiteral("2. <ключ> №5")}));
        QCOMPARE(fixture.key(Keys, 1)->key_code, QStringLiteral("0A141E28323C"));
        QCOMPARE(fixture.key(Keys, 1)->key_type, 2);

        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 1 1 1")), QStringLiteral("45"));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 1 1 3")), QStringLiteral("6"));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 1 1 4")), QStringLiteral("0"));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 1 1 5")), QStringLiteral("1"));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 1 1 7")), QStringLiteral("1"));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 2 3 2")), QStringLiteral("2"));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 2 3 3")), QStringLiteral("15"));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 3 2 3")), QStringLiteral("300"));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-getkey 1 5")), QStringLiteral("5 2 1 2 10 20 30 40 50 60"));
        QVERIFY(UsbCan.Connected);
    }

    // A new configuration written: its keys and passwords stay on the pages after the
    // read-back, though the device holds no passwords and no read asked for the keys.
    void passwordsAndNewKeysOutliveTheReadBack()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("config-unkey 1 0"))); // the device holds no key
        fixture.chooseDevice(1);
        fixture.form->actNewFile->trigger();
        QCOMPARE(fixture.form->PageControl->count(), 5);
        keyControl<QToolButton>(fixture, QStringLiteral("btnKeyAdd"))->click();
        auto *passwords = qobject_cast<RecordTreeView *>(fixture.control(QStringLiteral("tvPass"), Passwords));
        QCOMPARE(passwords->Items()->topCount(), 8);
        passwords->Items()->top(1)->record<CPass>()->password = QStringLiteral("2468");

        // No read told what keys the device holds: Write asks first.
        QVERIFY(writeAndReadBack(fixture, {QStringLiteral("btnYes")}));
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.keyTexts(Keys), QStringList{QStringLiteral("1. <ключ> №1")});
        passwords = qobject_cast<RecordTreeView *>(fixture.control(QStringLiteral("tvPass"), Passwords));
        QCOMPARE(passwords->Items()->topCount(), 8);
        QCOMPARE(passwords->Items()->top(0)->record<CPass>()->password, QStringLiteral("7395"));
        QCOMPARE(passwords->Items()->top(1)->record<CPass>()->password, QStringLiteral("2468"));

        // A read shows no passwords again.
        QVERIFY(fixture.read(1));
        passwords = qobject_cast<RecordTreeView *>(fixture.control(QStringLiteral("tvPass"), Passwords));
        QCOMPARE(passwords->Items()->topCount(), 0);
    }

    void cancelSendsNothing()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        fixture.grid(General)->SetCellText(0, 1, QStringLiteral("45"));
        fixture.answerer.click(QStringLiteral("btnCancel"));
        fixture.form->actWrite->trigger();
        QCOMPARE(fixture.writeFramesSeen(), 0);
        QCOMPARE(fixture.grid(General)->CellText(0, 1), QStringLiteral("45"));
    }

    // The line goes during the write: no read-back over the edits, and the device, which saw no
    // end of the write, keeps what it held.
    void aLineCutKeepsTheEdits()
    {
        KeptSetting pause{Usb_TimerSleep};
        Usb_TimerSleep = 20; // time for the cut to show before the next frame
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        fixture.grid(General)->SetCellText(0, 1, QStringLiteral("45"));
        QVERIFY(fixture.command(QStringLiteral("bus-cut-after 1")));
        fixture.chooseDevice(1);
        fixture.form->actWrite->trigger();
        QCOMPARE(fixture.form->Timer1->interval(), 0);
        QVERIFY2(fixture.progress->Panel1->text().startsWith(QStringLiteral("Не могу записать данные в прибор")),
                 qPrintable(fixture.progress->Panel1->text()));
        QCOMPARE(fixture.grid(General)->CellText(0, 1), QStringLiteral("45"));
        QVERIFY(fixture.form->CurrentDevice);
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 1 1 1")), QStringLiteral("30"));
    }

    // The frames go out while events run: a catalogue reload meanwhile (the service window's
    // search) takes the shown device up again, and the write reads it back.
    void aCatalogueReloadDuringTheWriteKeepsTheDevice()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        fixture.grid(General)->SetCellText(0, 1, QStringLiteral("45"));
        fixture.answerer.handle([](QWidget *window) {
            auto *selection = qobject_cast<TSelectDeviceForm *>(window);
            QVERIFY(selection);
            selection->tvDevice->setSelected(selection->tvDevice->Items()->top(0));
            QTimer::singleShot(0, ConfigForm, [] {
                ConfigForm->LoadXmlToTree(TConfigForm::CatalogueFileName(), ConfigForm->tvConfig);
            });
            selection->btnSelect->click();
        });
        fixture.form->actWrite->trigger();
        QCOMPARE(fixture.answerer.pending(), 0);
        QVERIFY(QTest::qWaitFor([&fixture] { return fixture.readDone(); }, 30000));
        QCOMPARE(fixture.messages(), QStringList());
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("45"));
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-get 1 1 1 1")), QStringLiteral("45"));
    }

    // New pages built after the last frame end the write, also when they are of a device at the
    // old device's address.
    void newPagesAfterTheLastFrameReadNothingBack()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        fixture.grid(General)->SetCellText(0, 1, QStringLiteral("45"));
        const qsizetype frames = WriteFrames::build(*fixture.form, fixture.form->CurrentDevice, 0).frames.size();
        QVERIFY(frames > 0);
        NewPagesAfterLastFrame newPages(fixture.form.get(), frames);
        fixture.chooseDevice(1);
        fixture.form->actWrite->trigger();
        QCOMPARE(fixture.answerer.pending(), 0);
        QCOMPARE(fixture.form->Timer1->interval(), 0);
        QCOMPARE(fixture.grid(General)->CellText(0, 1), QStringLiteral("30"));
        // No read-back follows: the write's last frames may still be behind the link's queue.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.simAnswer(QStringLiteral("config-get 1 1 1 1")), QStringLiteral("45"), 5000);
    }

    void aDeviceIgnoringTheWriteReadsBackItsOldValues()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        fixture.grid(General)->SetCellText(0, 1, QStringLiteral("45"));
        QVERIFY(fixture.command(QStringLiteral("write-ignore 1")));
        QVERIFY(writeAndReadBack(fixture));
        QCOMPARE(fixture.cell(General, 0, 1), QStringLiteral("30"));
        QVERIFY(fixture.writeFramesSeen() > 0);
    }

    // What cannot be encoded stops the write before its first frame.
    void aValueNoItemNamesSendsNothing()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        fixture.grid(Loops)->SetCellText(1, 2, QStringLiteral("Дымовой"));
        // Told before the device is chosen: there is nothing to choose it for.
        const qsizetype windows = fixture.answerer.windows().size();
        fixture.answerer.click(QStringLiteral("btnOK"));
        fixture.form->actWrite->trigger();
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.answerer.windows().size(), windows + 1);
        QCOMPARE(fixture.messages(),
                 QStringList{QStringLiteral("Таблица «Шлейфы», параметр «Тип шлейфа», столбец 2: «Дымовой» нет среди "
                                            "пунктов списка.\nВ прибор ничего не записано.")});
        QCOMPARE(fixture.writeFramesSeen(), 0);
    }

    // Two keys of one number would go into one place of the device, which keeps the last: Write
    // names them before it asks anything and sends nothing, and neither goes alone either.
    void keysOfOneNumberSendNothing()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        const QString keptKey = fixture.simAnswer(QStringLiteral("config-getkey 1 1"));
        // Two keys added (numbered 1 and 2); the second is renamed and given the first one's number.
        auto *add = keyControl<QToolButton>(fixture, QStringLiteral("btnKeyAdd"));
        QTest::mouseClick(add, Qt::LeftButton);
        QTest::mouseClick(add, Qt::LeftButton);
        selectKey(fixture, 2);
        auto *name = keyControl<QLineEdit>(fixture, QStringLiteral("editKeyName"));
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Door"));
        auto *number = keyControl<QSpinBox>(fixture, QStringLiteral("editKeyNo"));
        QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(8, number->height() / 2));
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("1"));
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(fixture.keyTexts(Keys), QStringList({"1. Мастер-ключ", "2. <ключ> №1", "3. <Door> №1"}));
        const QString clash = QStringLiteral("У ключей «<ключ> №1» и «<Door> №1» один номер 1. В приборе под одним "
                                             "номером хранится один ключ: дайте ключам разные номера.\nВ прибор "
                                             "ничего не записано.");

        const qsizetype windows = fixture.answerer.windows().size();
        fixture.answerer.click(QStringLiteral("btnOK"));
        fixture.form->actWrite->trigger();
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.answerer.windows().size(), windows + 1); // no device to choose, no question
        QCOMPARE(fixture.messages(), QStringList{clash});

        // The key alone from its page's button.
        fixture.answerer.click(QStringLiteral("btnOK"));
        QTest::mouseClick(keyControl<QToolButton>(fixture, QStringLiteral("btnKeySave")), Qt::LeftButton);
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.messages(), QStringList({clash, clash}));
        QCOMPARE(fixture.answerer.windows().last().kind, int(dkWarning));

        QCOMPARE(fixture.writeFramesSeen(), 0);
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-getkey 1 1")), keptKey);
        QCOMPARE(fixture.keyTexts(Keys), QStringList({"1. Мастер-ключ", "2. <ключ> №1", "3. <Door> №1"}));

        // The master key clashes with nothing: it goes alone.
        selectKey(fixture, 0);
        fixture.answerer.click(QStringLiteral("btnOK"));
        QTest::mouseClick(keyControl<QToolButton>(fixture, QStringLiteral("btnKeySave")), Qt::LeftButton);
        QTRY_VERIFY(fixture.writeFramesSeen() > 0);
        QCOMPARE(fixture.messages().mid(2),
                 QStringList{QStringLiteral("Подтвердите, что хотите загрузить ключ в прибор")});
    }

    // While a read collects, nothing is shown to save or send.
    void nothingToSendWhileAReadCollects()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        KeptSetting ticks{Usb_TotalPaket};
        Usb_TotalPaket = 100000;
        fixture.chooseDevice(1);
        fixture.form->actRead->trigger();
        QVERIFY(fixture.form->Timer1->interval() != 0);
        for (int i = 0; i < 3; ++i)
            fixture.answerer.click(QStringLiteral("btnOK"));
        fixture.form->actWriteExecute();
        fixture.form->actSaveFileExecute();
        fixture.form->actExportWordExecute();
        QCOMPARE(fixture.messages(), QStringList(3, QStringLiteral("Нет данных, выберите прибор!")));
        fixture.form->Timer1->setInterval(0);
    }

    // One key read from the device, then written into it and read back.
    void singleKeys()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        QCOMPARE(fixture.keyTexts(Keys), QStringList{QStringLiteral("1. Мастер-ключ")});
        QVERIFY(fixture.command(QStringLiteral("config-key 1 0 0 1 3 256 1 2 3 4 5 6")));
        selectKey(fixture, 0);
        keyControl<QToolButton>(fixture, QStringLiteral("btnKeyLoad"))->click();
        QCOMPARE(fixture.messages(), QStringList());
        const CKey *master = fixture.key(Keys, 0);
        QCOMPARE(master->key_type, 1);
        QCOMPARE(master->key_code, QStringLiteral("010203040506"));
        QCOMPARE(master->Key_hos, QList<bool>({true, true, false, false, false, false, false, false, //
                                               false, false, false, false, false, false, false, false}));
        QCOMPARE(keyControl<QLineEdit>(fixture, QStringLiteral("editMaKNumber"))->text(),
                 QStringLiteral("010203040506"));

        keyControl<QLineEdit>(fixture, QStringLiteral("editMaKNumber"))->setText(QStringLiteral("AABBCCDDEEFF"));
        fixture.answerer.click(QStringLiteral("btnCancel"));
        keyControl<QToolButton>(fixture, QStringLiteral("btnKeySave"))->click();
        QCOMPARE(fixture.writeFramesSeen(), 0);
        fixture.answerer.click(QStringLiteral("btnOK"));
        keyControl<QToolButton>(fixture, QStringLiteral("btnKeySave"))->click();
        QCOMPARE(fixture.messages().last(), QStringLiteral("Подтвердите, что хотите загрузить ключ в прибор"));
        QCOMPARE(fixture.answerer.unexpected(), 0);
        // Sends go out behind the link's queue: the last may still be on its way.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.writeFramesSeen(), 3, 5000);
        // Loop 9 has no box on this 8-loop device: the key writes it back as it was read.
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-getkey 1 0")),
                 QStringLiteral("0 1 3 256 170 187 204 221 238 255"));
        QCOMPARE(fixture.key(Keys, 0)->key_code, QStringLiteral("AABBCCDDEEFF"));
    }

    // A key read on its own shows what the device holds, as a whole read shows it, past the
    // catalogue's range too; written back, it leaves the device as it was.
    void aSingleKeyReadKeepsWhatTheDeviceHolds()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("21:2")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(2));
        constexpr int AsptKeys = 2;
        auto *keys = qobject_cast<RecordTreeView *>(fixture.control(QStringLiteral("tvKey"), AsptKeys));
        QVERIFY(keys && keys->Items()->topCount() == 1);
        // Key functions 3 and a level of 150 where the catalogue allows 0 to 99.
        QVERIFY(fixture.command(QStringLiteral("config-key 2 0 0 2 3 150 1 2 3 4 5 6")));
        keys->setSelected(keys->Items()->top(0));
        qobject_cast<QToolButton *>(fixture.control(QStringLiteral("btnKeyLoad"), AsptKeys))->click();
        QCOMPARE(fixture.messages(), QStringList());
        QCOMPARE(fixture.key(AsptKeys, 0)->KeyLocLevel, 150);
        QCOMPARE(fixture.key(AsptKeys, 0)->KeyVz_Sn, 3);

        fixture.answerer.click(QStringLiteral("btnOK"));
        qobject_cast<QToolButton *>(fixture.control(QStringLiteral("btnKeySave"), AsptKeys))->click();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.writeFramesSeen(), 3, 5000);
        QCOMPARE(fixture.simAnswer(QStringLiteral("config-getkey 2 0")), QStringLiteral("0 2 3 150 1 2 3 4 5 6"));
        QCOMPARE(fixture.key(AsptKeys, 0)->KeyLocLevel, 150);
    }

    // A command run while the key's frames go out (a Read clicked) takes the key page away:
    // there is no key left to read back.
    void aKeyPageGoneDuringTheWrite()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        selectKey(fixture, 0);
        TMainForm *form = fixture.form.get();
        fixture.answerer.handle([form](QWidget *window) {
            QTimer::singleShot(0, form, [form] {
                while (form->PageControl->count() > 0)
                    delete form->PageControl->widget(0);
            });
            window->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        keyControl<QToolButton>(fixture, QStringLiteral("btnKeySave"))->click();
        QCOMPARE(fixture.answerer.pending(), 0);
        QCOMPARE(fixture.form->PageControl->count(), 0);
        // Sends go out behind the link's queue: the last may still be on its way.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.writeFramesSeen(), 3, 5000);
    }

    // Connecting for a key read lets events run: a Read clicked meanwhile takes the page away,
    // and the read asks for no key of it.
    void aKeyPageGoneWhileConnecting()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        selectKey(fixture, 0);
        UsbCan.Disconnect();
        TMainForm *form = fixture.form.get();
        QTimer::singleShot(0, form, [form] {
            while (form->PageControl->count() > 0)
                delete form->PageControl->widget(0);
        });
        keyControl<QToolButton>(fixture, QStringLiteral("btnKeyLoad"))->click();
        QCOMPARE(fixture.form->PageControl->count(), 0);
        QCOMPARE(fixture.messages(), QStringList());
    }

    // A key the device does not answer about keeps its values; the user is told.
    void aKeyWithoutAnswerStaysAsItWas()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        const CKey before = *fixture.key(Keys, 0);
        QVERIFY(fixture.command(QStringLiteral("config-silent 1")));
        selectKey(fixture, 0);
        fixture.answerer.click(QStringLiteral("btnOK"));
        keyControl<QToolButton>(fixture, QStringLiteral("btnKeyLoad"))->click();
        QCOMPARE(fixture.messages(), QStringList{QStringLiteral("Ответ от прибора по данному ключу, не получен!")});
        QCOMPARE(fixture.key(Keys, 0)->key_code, before.key_code);
        QCOMPARE(fixture.key(Keys, 0)->Key_hos, before.Key_hos);
    }

    // What a key command needs before it sends anything.
    void keyCommandsRefuse_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("message");
        QTest::newRow("no key selected") << 1 << false << "Не выбран ключ";
        QTest::newRow("address 0, every device") << 0 << true << "Адрес прибора 0 не принадлежит";
        QTest::newRow("address 256, wrapping round") << 256 << true << "Адрес прибора 256 не принадлежит";
    }

    void keyCommandsRefuse()
    {
        QFETCH(int, address);
        QFETCH(bool, selected);
        QFETCH(QString, message);
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        fixture.form->CurrentDeviceAddress = address;
        if (selected)
            selectKey(fixture, 0);
        fixture.answerer.click(QStringLiteral("btnOK")).click(QStringLiteral("btnOK"));
        keyControl<QToolButton>(fixture, QStringLiteral("btnKeyLoad"))->click();
        keyControl<QToolButton>(fixture, QStringLiteral("btnKeySave"))->click();
        QCOMPARE(fixture.messages().size(), 2);
        for (const QString &text : fixture.messages())
            QVERIFY2(text.startsWith(message), qPrintable(text));
        QCOMPARE(fixture.writeFramesSeen(), 0);
    }

    // A link that does not open is reported as every command reports it.
    void aKeyReadWithoutALink()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        UsbCan.Disconnect();
        const QByteArray bus = qgetenv("USBCAN_BUS");
        qputenv("USBCAN_BUS", "virtualcan:tcp://127.0.0.1:1/can0");
        selectKey(fixture, 0);
        keyControl<QToolButton>(fixture, QStringLiteral("btnKeyLoad"))->click();
        qputenv("USBCAN_BUS", bus);
        QVERIFY2(fixture.progress->Panel1->text().startsWith(QStringLiteral("Не могу соединиться с прибором, ответ")),
                 qPrintable(fixture.progress->Panel1->text()));
        QCOMPARE(fixture.messages(), QStringList());
    }
};

QTEST_MAIN(WriteDeviceTest)
#include "tst_write_device.moc"
