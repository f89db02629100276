// The page pop-up menu's service commands over a simulated line: the address-change dialog with
// its frames, refusals and the read that follows, and the factory reset of the shown device.

#include "ServiceFixture.h"
#include "app/MessageDialog.h"
#include "platform/SpinEdit.h"
#include "service/FormChangeAddress.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Filled with the address the device record keeps. In refusedFrames it is filled with 5 whenever a
// refused frame leaves the record at 5 rather than 9.
const QString NotWritten = QStringLiteral("Новый адрес возможно не записан. Ошибка [%1]");
// Every factoryReset row expects this text first, even the rows at address 0 and 256. The question
// therefore comes before the address is found wrong.
const QString ResetQuestion = QStringLiteral("Вы уверены, что хотите восстановить заводские параметры прибора");

// The pop-up's command on a dialog, run once the dialog has connected.
using DialogAction = std::function<void(TFormChangeAddress &)>;

// Whether the exchange log holds a configuration reply from the bus address.
bool repliedFrom(uint8_t busAddress)
{
    // Scans the whole exchange log, not only new frames. Its test matches the first id byte 0x10
    // and the third id byte to the bus address, which is the device address minus one: the move to
    // 9 checks 0x08, and refusedFrames passes addressAfter - 1.
    return std::any_of(UsbCan.Log.begin(), UsbCan.Log.end(),
                       [busAddress](const TPaket &frame) { return frame.Id[0] == 0x10 && frame.Id[2] == busAddress; });
}

} // namespace

// Each test builds its own ServiceFixture and so its own simulated line. Dialog answers are queued
// on the fixture's answerer before the command is triggered, because the checks that follow a
// trigger expect the dialog already answered and gone.
class ChangeAddressTest : public QObject {
    Q_OBJECT
private:
    // Shows the catalogue's device of the type (its first node) at `address`, as after a read,
    // with the link open.
    static TreeNode *showDevice(ServiceFixture &fixture, int type, int address)
    {
        // Takes the first top-level catalogue node whose record is a CDevice of that type and
        // writes `address` into it. When no node matches, CurrentDevice keeps whatever it held.
        const TreeNodes &catalogue = *ConfigForm->tvConfig->Items();
        for (int i = 0; i < catalogue.topCount(); ++i)
            if (CDevice *device = catalogue.top(i)->record<CDevice>(); device && device->device_id == type) {
                device->device_addr = address;
                fixture.form->CurrentDevice = catalogue.top(i);
                fixture.form->CurrentDeviceAddress = address;
                break;
            }
        // A failed Connect returns nullptr, so the caller's QVERIFY fails. By then the device
        // address has already been written.
        if (UsbCan.Connect() != 0)
            return nullptr;
        // Called as opening the pop-up would. The tests then check whether actions such as
        // ChangeAddrDevice and DefaultSettings_Tornel_A are enabled.
        fixture.form->PopupMenu1Popup();
        return fixture.form->CurrentDevice;
    }

    // Answers the dialog, once it has connected, with `action`.
    static void answerDialog(ServiceFixture &fixture, const DialogAction &action)
    {
        // The handler does not act on the dialog at once. It polls every 5 ms until the progress
        // panel reports either a finished connection or a failure starting "Не могу". It then
        // stops the timer, so the action runs once. The timer is a child of the dialog and goes
        // with it.
        fixture.answerer.handle([&fixture, action](QWidget *window) {
            auto *dialog = qobject_cast<TFormChangeAddress *>(window);
            auto *poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, window, [&fixture, dialog, poll, action] {
                // Accepting the failure text as well lets anAdapterThatDoesNotConnect still drive
                // the dialog after its connect has failed.
                const QString status = fixture.progress->Panel1->text();
                if (status != QStringLiteral("Соединение прошло успешно") &&
                    !status.startsWith(QStringLiteral("Не могу")))
                    return;
                poll->stop();
                action(*dialog);
            });
            poll->start(5);
        });
    }

    // Tests read device_addr through this after the dialog closes, to see whether the record moved
    // with the device.
    static const CDevice &device(const TreeNode *node) { return *node->record<CDevice>(); }

private slots:
    // The third constructor argument picks the old addresses. 0, -3 and 120 all leave the detector
    // and module spins at 99 and 40, while 7 sets both to 7.
    void oldAddressesFromTheChosenColumn_data()
    {
        QTest::addColumn<int>("selColumnValue");
        QTest::addColumn<int>("detector");
        QTest::addColumn<int>("module");
        QTest::newRow("none") << 0 << 99 << 40;
        QTest::newRow("below 0") << -3 << 99 << 40;
        QTest::newRow("above both") << 120 << 99 << 40;
        QTest::newRow("within both") << 7 << 7 << 7;
    }

    void oldAddressesFromTheChosenColumn()
    {
        QFETCH(int, selColumnValue);
        QFETCH(int, detector);
        QFETCH(int, module);
        TFormChangeAddress dialog(nullptr, 1, selColumnValue);
        QCOMPARE(dialog.CSpinEdit_OldAddrDet->value(), detector);
        QCOMPARE(dialog.CSpinEdit_OldAddrMod->value(), module);
        // The new detector address is 99 in every row, whatever the old ones show. The old module
        // spin starts at 0 while the new one starts at 1.
        QCOMPARE(dialog.CSpinEdit_NewAddrDet->value(), 99);
        QCOMPARE(dialog.CSpinEdit_OldAddrMod->minimum(), 0);
        QCOMPARE(dialog.CSpinEdit_NewAddrMod->minimum(), 1);
    }

    // The device at 5 moves to 9 and is read there.
    void theDeviceMovesAndIsReadAgain()
    {
        ServiceFixture fixture({"--play", "Торнел-А:5"});
        QVERIFY(fixture.sim->isReady());
        TreeNode *shown = showDevice(fixture, 14, 5);
        QVERIFY(shown);
        QVERIFY(fixture.form->ChangeAddrDevice->isEnabled());
        QStringList groups;
        // Records which group boxes are visible, so the test can check that the device command
        // shows only the device-address group.
        answerDialog(fixture, [&groups](TFormChangeAddress &dialog) {
            for (QGroupBox *group : dialog.findChildren<QGroupBox *>())
                if (group->isVisible())
                    groups << group->objectName();
            QCOMPARE(dialog.windowTitle(), QStringLiteral("ТОРНЕЛ-Prog"));
            QCOMPARE(dialog.CSpinEdit_NewAddrDev->value(), 5);
            QVERIFY(dialog.btnSaveAddrDev->isDefault());
            dialog.CSpinEdit_NewAddrDev->setValue(9);
            dialog.btnSaveAddrDev->click();
        });
        // The dialog opens and is answered inside this call, so `groups` is filled when the next
        // line reads it.
        fixture.form->ChangeAddrDevice->trigger();
        QCOMPARE(groups, QStringList{"GroupBox_AddrDev"});
        QCOMPARE(device(shown).device_addr, 9);
        // These are the address frame and the end frame, as refusedFrames names their prefixes,
        // followed by a third frame. Each wait succeeds once its frame has reached the simulator.
        QVERIFY(fixture.sim->waitForRx(ServiceFixture::frameText(QStringLiteral("00FF04000800000000000000"))));
        QVERIFY(fixture.sim->waitForRx(ServiceFixture::frameText(QStringLiteral("02FF08000000000000000000"))));
        QVERIFY(fixture.sim->waitForRx(ServiceFixture::frameText(QStringLiteral("85FF0800FF00000000000000"))));
        // The read that follows the move must finish, show address 9 in the title, and get a reply
        // from bus address 0x08.
        QVERIFY(QTest::qWaitFor([&] { return fixture.readDone(); }, 20000));
        QVERIFY(fixture.form->windowTitle().endsWith(QStringLiteral("Адрес-9")));
        QVERIFY(repliedFrom(0x08));
        QVERIFY(fixture.messages().isEmpty());
    }

    // `answer` names the button clicked on the question; an empty answer means the question is
    // closed instead. `moved` says whether the dialog must open and move the device.
    void changesOnThePagesAreAskedFor_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("moved");
        QTest::newRow("nothing changed: no question") << false << QString() << true;
        QTest::newRow("a key added, Нет: nothing sent") << true << QStringLiteral("btnNo") << false;
        QTest::newRow("a key added, the question closed: nothing sent") << true << QString() << false;
        QTest::newRow("a key added, Да: moved and read again") << true << QStringLiteral("btnYes") << true;
    }

    // The read after the address change replaces the pages: what they hold beyond what was built
    // goes only when the user says so, and before anything is sent.
    void changesOnThePagesAreAskedFor()
    {
        QFETCH(bool, edited);
        QFETCH(QString, answer);
        QFETCH(bool, moved);
        ServiceFixture fixture({"--play", "Торнел-А:5"});
        QVERIFY(fixture.sim->isReady());
        TreeNode *shown = showDevice(fixture, 14, 5);
        QVERIFY(shown);
        fixture.form->BuildPages(shown, nullptr, false);
        // Page 3's controls are named with that page's number as suffix. `keys` gives -1 when the
        // key list is not found.
        const QString keyPage = QString::number(fixture.form->PageNumbers[3]);
        const auto keys = [&] {
            auto *list = qobject_cast<RecordTreeView *>(
                fixture.form->FindControlByName(QStringLiteral("tvKey") + keyPage, fixture.form->PageControl, 3));
            return list ? list->Items()->topCount() : -1;
        };
        // Adding a key is the edit that makes the pages differ from what was built.
        if (edited)
            QTest::mouseClick(qobject_cast<QToolButton *>(fixture.form->FindControlByName(
                                  QStringLiteral("btnKeyAdd") + keyPage, fixture.form->PageControl, 3)),
                              Qt::LeftButton);
        // Counted before the trigger, so a later equal count shows the pages were not rebuilt.
        const int keysShown = keys();
        // Answers go on the queue before the trigger. pending() == 0 later shows each queued
        // answer was used, and unexpected() == 0 shows no other window came.
        if (edited && answer.isEmpty())
            fixture.answerer.close();
        else if (edited)
            fixture.answerer.click(answer);
        // The dialog handler is only queued when a move is expected. In the other rows no dialog
        // may open.
        if (moved)
            answerDialog(fixture, [](TFormChangeAddress &dialog) {
                dialog.CSpinEdit_NewAddrDev->setValue(9);
                dialog.btnSaveAddrDev->click();
            });
        fixture.form->ChangeAddrDevice->trigger();
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.answerer.pending(), 0);
        const QString question =
            QStringLiteral("На страницах есть изменения, не записанные в прибор: после смены адреса "
                           "конфигурация будет заново считана из прибора, и они пропадут.\n"
                           "Сменить адрес?");
        // Only an edited page raises the question. With no edit, the move goes ahead without any
        // message.
        QCOMPARE(fixture.messages(), edited ? QStringList{question} : QStringList());
        if (moved) {
            QVERIFY(QTest::qWaitFor([&] { return fixture.readDone(); }, 20000));
            QVERIFY(fixture.form->windowTitle().endsWith(QStringLiteral("Адрес-9")));
            QVERIFY(fixture.sawFrame(QStringLiteral("00FF04000800000000000000")));
            return;
        }
        // The pages stand as they were, and nothing went to the line.
        QCOMPARE(keys(), keysShown);
        QVERIFY(fixture.form->windowTitle().endsWith(QStringLiteral("Адрес-5")));
        const QList<DevSim::Frame> frames = fixture.framesSeen();
        // id >> 21 matches the first text byte of a frame, as address127IsRefused uses it for the
        // 00, 02 and 85 frames. Here no 00 frame may have reached the line.
        QVERIFY(
            std::none_of(frames.begin(), frames.end(), [](const DevSim::Frame &frame) { return frame.id >> 21 == 0; }));
        // No dialog stays behind as a child of the form after a refusal.
        QVERIFY(fixture.form->findChildren<TFormChangeAddress *>().isEmpty());
    }

    // Device addresses go up to 126 here: 127 is refused and the dialog stays open.
    void address127IsRefused()
    {
        ServiceFixture fixture({"--play", "Торнел-А:5"});
        QVERIFY(fixture.sim->isReady());
        TreeNode *shown = showDevice(fixture, 14, 5);
        QVERIFY(shown);
        bool stayedOpen = false;
        answerDialog(fixture, [&fixture, &stayedOpen](TFormChangeAddress &dialog) {
            dialog.CSpinEdit_NewAddrDev->setValue(127);
            // The OK is queued before the save click because the click shows the message modally
            // and returns only after it is answered.
            fixture.answerer.click(QStringLiteral("btnOK"));
            dialog.btnSaveAddrDev->click();
            // Read before close() hides the dialog. This shows the refusal left it open.
            stayedOpen = dialog.isVisible();
            dialog.close();
        });
        fixture.form->ChangeAddrDevice->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(fixture.messages(), QStringList{"Выбраный адрес не является корректным."});
        QCOMPARE(device(shown).device_addr, 5);
        // Closed with its close box: no frame, no read.
        const QList<DevSim::Frame> frames = fixture.framesSeen();
        QVERIFY(std::none_of(frames.begin(), frames.end(), [](const DevSim::Frame &f) {
            return f.id >> 21 == 0x00 || f.id >> 21 == 0x02 || f.id >> 21 == 0x85;
        }));
        // The shown node stays the same, so no read replaced it.
        QCOMPARE(fixture.form->CurrentDevice, shown);
    }

    void refusedFrames_data()
    {
        QTest::addColumn<QString>("refusedId");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("addressAfter");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("endFrameSeen");
        // The adapter refuses frames whose text starts with `refusedId`, `times` times. A single
        // refusal of the end frame is made up by a resend, so the record moves to 9. A second
        // refusal, or a refused address frame, keeps it at 5 with the message.
        QTest::newRow("end frame refused once") << "02FF0800" << 1 << 9 << QStringList() << true;
        QTest::newRow("end frame refused twice") << "02FF0800" << 2 << 5 << QStringList{NotWritten.arg(5)} << false;
        // The device kept its address: the end frame would go to whatever sits at the new one.
        QTest::newRow("address frame refused") << "00FF0400" << 1 << 5 << QStringList{NotWritten.arg(5)} << false;
    }

    // The record moves with the device only when both frames went; the dialog closes with OK
    // and the device is read where the record says.
    void refusedFrames()
    {
        QFETCH(QString, refusedId);
        QFETCH(int, times);
        QFETCH(int, addressAfter);
        QFETCH(QStringList, messages);
        QFETCH(bool, endFrameSeen);
        // A clock speed of 20 instead of the default 4 shortens the waits for the resends.
        ServiceFixture fixture({"--play", "Торнел-А:5"}, 20);
        QVERIFY(fixture.sim->isReady());
        TreeNode *shown = showDevice(fixture, 14, 5);
        QVERIFY(shown);
        fixture.folder.refuse(refusedId, QString(), times);
        answerDialog(fixture, [&fixture, &messages](TFormChangeAddress &dialog) {
            dialog.CSpinEdit_NewAddrDev->setValue(9);
            // One OK is queued per expected message, before the save click that raises them.
            for (int i = 0; i < messages.size(); ++i)
                fixture.answerer.click(QStringLiteral("btnOK"));
            dialog.btnSaveAddrDev->click();
        });
        fixture.form->ChangeAddrDevice->trigger();
        QCOMPARE(fixture.messages(), messages);
        QCOMPARE(device(shown).device_addr, addressAfter);
        QVERIFY(QTest::qWaitFor([&] { return fixture.readDone(); }, 20000));
        QVERIFY(fixture.form->windowTitle().endsWith(QStringLiteral("Адрес-%1").arg(addressAfter)));
        QCOMPARE(fixture.sawFrame(QStringLiteral("02FF08000000000000000000")), endFrameSeen);
        // A device told to move whose end frame never went is no longer where it is read.
        QCOMPARE(repliedFrom(uint8_t(addressAfter - 1)), endFrameSeen || refusedId.startsWith("00"));
    }

    void detectorAndModuleFrames_data()
    {
        QTest::addColumn<bool>("modules");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("oldAddress");
        QTest::addColumn<int>("newAddress");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QString>("frame");
        QTest::newRow("detector without an address to 12")
            << false << 14 << 1 << 0 << 12 << 0 << "00FF00010B64000000000000";
        QTest::newRow("module 3 to 4") << true << 21 << 2 << 3 << 4 << 0 << "00FF01020302000000000000";
        QTest::newRow("refused once, sent again") << true << 21 << 2 << 3 << 4 << 1 << "00FF01020302000000000000";
    }

    void detectorAndModuleFrames()
    {
        QFETCH(bool, modules);
        QFETCH(int, type);
        QFETCH(int, address);
        QFETCH(int, oldAddress);
        QFETCH(int, newAddress);
        QFETCH(int, refusals);
        QFETCH(QString, frame);
        ServiceFixture fixture({"--play-all"});
        QVERIFY(fixture.sim->isReady());
        // The command is built from the line kind, the device address, 0 and the old address. It
        // must succeed before the device is shown.
        QVERIFY(fixture.command(QStringLiteral("service-%1 %2 0 %3")
                                    .arg(modules ? QStringLiteral("modules") : QStringLiteral("detectors"))
                                    .arg(address)
                                    .arg(oldAddress)));
        TreeNode *shown = showDevice(fixture, type, address);
        QVERIFY(shown);
        // refusedCount keeps counting across tests, because the adapter library stays loaded, so
        // only the increase is compared.
        const int refusedBefore = fixture.folder.refusedCount();
        fixture.folder.refuse(frame.left(8), QString(), refusals);
        answerDialog(fixture, [&](TFormChangeAddress &dialog) {
            SpinEdit *oldSpin = modules ? dialog.CSpinEdit_OldAddrMod : dialog.CSpinEdit_OldAddrDet;
            SpinEdit *newSpin = modules ? dialog.CSpinEdit_NewAddrMod : dialog.CSpinEdit_NewAddrDet;
            // Only the group for the triggered command's kind is visible, and never the
            // device-address group.
            QVERIFY((modules ? dialog.GroupBox_AddrMod : dialog.GroupBox_AddrDet)->isVisible());
            QVERIFY(!dialog.GroupBox_AddrDev->isVisible());
            oldSpin->setValue(oldAddress);
            newSpin->setValue(newAddress);
            (modules ? dialog.btnSaveAddrMod : dialog.btnSaveAddrDet)->click();
        });
        (modules ? fixture.form->ChangeAddrModule : fixture.form->ChangeAddrSense)->trigger();
        // The frame still arrives after `refusals` refusals, because each refused send is made
        // again.
        QVERIFY(fixture.sim->waitForRx(ServiceFixture::frameText(frame)));
        QCOMPARE(fixture.folder.refusedCount(), refusedBefore + refusals);
        const QString kind = modules ? QStringLiteral("module") : QStringLiteral("detector");
        // The simulator's event names the device, the kind and both addresses, so it shows the
        // device took the change.
        QVERIFY(fixture.sim->waitForEvent(
            QStringLiteral("service-line %1 %2 %3 %4").arg(address).arg(kind).arg(oldAddress).arg(newAddress)));
        // Then the device is read again, at its own address.
        QVERIFY(QTest::qWaitFor([&] { return fixture.readDone(); }, 20000));
        QVERIFY(fixture.messages().isEmpty());
    }

    void factoryReset_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("sent");
        // The caption fills both the success and the error texts. The rows at 0 and 256 get the
        // address message after the question instead of either of them.
        const QString caption = QStringLiteral("Установка заводских параметров (Торнел-А)");
        QTest::newRow("confirmed") << 1 << "btnYes" << false
                                   << QStringList{ResetQuestion, QStringLiteral("Команда '%1' выполнена.").arg(caption)}
                                   << true;
        QTest::newRow("declined") << 1 << "btnNo" << false << QStringList{ResetQuestion} << false;
        QTest::newRow("question closed") << 1 << "" << false << QStringList{ResetQuestion} << false;
        QTest::newRow("address 0") << 0 << "btnYes" << false
                                   << QStringList{ResetQuestion, "Выбраный адрес не является корректным."} << false;
        QTest::newRow("address 256") << 256 << "btnYes" << false
                                     << QStringList{ResetQuestion, "Выбраный адрес не является корректным."} << false;
        QTest::newRow("refused") << 1 << "btnYes" << true
                                 << QStringList{ResetQuestion,
                                                QStringLiteral("Ошибка №5, команда '%1' не выполнена.").arg(caption)}
                                 << false;
    }

    // Asked first, then sent without a wait; the device is not read again.
    void factoryReset()
    {
        QFETCH(int, address);
        QFETCH(QString, answer);
        QFETCH(bool, refused);
        QFETCH(QStringList, messages);
        QFETCH(bool, sent);
        ServiceFixture fixture({"--play", "Торнел-А:1"});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(showDevice(fixture, 14, address));
        QVERIFY(fixture.form->DefaultSettings_Tornel_A->isEnabled());
        // This prefix is that of the reset frame checked by sawFrame below, refused once so the
        // command reports its error.
        if (refused)
            fixture.folder.refuse(QStringLiteral("00FF0000"), QString(), 1);
        // Answers are used in order: first the question, then OK for the message that follows. In
        // the rows that decline, the OK is never used.
        if (answer.isEmpty())
            fixture.answerer.close();
        else
            fixture.answerer.click(answer);
        fixture.answerer.click(QStringLiteral("btnOK"));
        fixture.form->DefaultSettings_Tornel_A->trigger();
        QCOMPARE(fixture.answerer.texts(), messages);
        // The question offers exactly Yes and No.
        QCOMPARE(fixture.answerer.windows().first().buttons, quint16(dbYes | dbNo));
        QCOMPARE(fixture.sawFrame(QStringLiteral("00FF0000000000FF00000000")), sent);
        // Timer1's interval of 0 is what the test takes as no read started after the reset.
        QCOMPARE(fixture.form->Timer1->interval(), 0);
    }

    // Without a shown device, or with one at no bus address, nothing opens and nothing is sent.
    void noDeviceToActOn_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no device shown") << -1 << QStringList();
        QTest::newRow("address 0") << 0 << QStringList{"Выбраный адрес не является корректным."};
        QTest::newRow("address 300") << 300 << QStringList{"Выбраный адрес не является корректным."};
    }

    void noDeviceToActOn()
    {
        QFETCH(int, address);
        QFETCH(QStringList, messages);
        ServiceFixture fixture({"--play", "Торнел-А:1"});
        QVERIFY(fixture.sim->isReady());
        // The row at -1 still shows a device first, at 0, so that the catalogue reload below has
        // something to take away.
        QVERIFY(showDevice(fixture, 14, std::max(address, 0)));
        if (address < 0) {
            // A reload of the catalogue takes the shown device away.
            ConfigForm->LoadXmlToTree(TConfigForm::CatalogueFileName(), ConfigForm->tvConfig);
            QVERIFY(!fixture.form->CurrentDevice);
            fixture.form->DefaultSettings_Tornel_AClick();
        }
        // Three OKs are queued per message, one for each of the three commands below, each of
        // which shows the message once.
        for (int i = 0; i < messages.size() * 3; ++i)
            fixture.answerer.click(QStringLiteral("btnOK"));
        fixture.form->ChangeAddrDeviceClick();
        fixture.form->ChangeAddrSenseClick();
        fixture.form->ChangeAddrModuleClick();
        QStringList expected;
        for (int i = 0; i < 3; ++i)
            expected += messages;
        QCOMPARE(fixture.answerer.texts(), expected);
        const QList<DevSim::Frame> frames = fixture.framesSeen();
        // No 00 frame may reach the line, by the same id test as above.
        QVERIFY(std::none_of(frames.begin(), frames.end(), [](const DevSim::Frame &f) { return f.id >> 21 == 0x00; }));
    }

    // The dialog connects every time it shows; when that fails, its buttons do nothing.
    void anAdapterThatDoesNotConnect()
    {
        ServiceFixture fixture({"--play", "Торнел-А:5"});
        QVERIFY(fixture.sim->isReady());
        TreeNode *shown = showDevice(fixture, 14, 5);
        QVERIFY(shown);
        // Disconnecting first makes the dialog connect on its own when it shows. The variable then
        // points it at a bus plugin that does not exist, so that connect fails.
        UsbCan.Disconnect();
        qputenv("USBCAN_BUS", "nosuchplugin:can0");
        bool stayedOpen = false;
        answerDialog(fixture, [&stayedOpen](TFormChangeAddress &dialog) {
            dialog.CSpinEdit_NewAddrDev->setValue(9);
            dialog.btnSaveAddrDev->click();
            stayedOpen = dialog.isVisible();
            dialog.close();
        });
        fixture.form->ChangeAddrDeviceClick();
        QVERIFY(stayedOpen);
        QVERIFY(fixture.progress->Panel1->text().startsWith(QStringLiteral("Не могу соединиться с прибором")));
        QVERIFY(!UsbCan.Connected);
        QCOMPARE(device(shown).device_addr, 5);
        QCOMPARE(fixture.form->Timer1->interval(), 0);
        // The dialog is the only window shown: a save click on a dialog that failed to connect
        // brings no message box.
        QCOMPARE(fixture.answerer.windows().size(), 1);
    }
};

// Runs each slot in order; each _data slot feeds its rows to the test of the same name.
QTEST_MAIN(ChangeAddressTest)
#include "tst_change_address.moc"
