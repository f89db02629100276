// The service window over a simulated line: the list and its sorts, the versions, the controls
// each model gets, opening and closing with the link open or closed, the device's own address,
// factory reset and restart.

#include "ServiceFixture.h"
#include "app/MessageDialog.h"
#include "platform/SpinEdit.h"
#include "service/EventLogReaders.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The sample catalogue's three devices at 1, 2 and 3, and a second Торнел-А at 9.
const QStringList FourDevices = {"--play-all", "--play", "Торнел-А:9"};

} // namespace

// Each slot builds its own ServiceFixture, so the simulator, the link and the window start fresh
// every time; QtTest runs each slot once per row of the _data slot with the same name.
class ServiceWindowTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheLineAndSorts()
    {
        // FourDevices puts Торнел-А at 1 and 9, Торнел-АСПТ at 2 and Торнел-АСПТ-А at 3; the later
        // expected lists follow from this.
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        QVERIFY(!UsbCan.Connected);
        auto window = fixture.serviceWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Сервис"));
        // Before opening, the status bar already counts zero devices and the address group is off,
        // since nothing can be chosen yet.
        QCOMPARE(window->StatusText(0), QStringLiteral("Всего приборов - 0"));
        QVERIFY(!window->GroupBox_AddrDev->isEnabled());
        QVERIFY(fixture.openWithDevices(*window, 4));
        // Opening the window connected the link; the test ends by checking that closing
        // disconnects it again.
        QVERIFY(UsbCan.Connected);
        QCOMPARE(window->StatusText(0), QStringLiteral("Всего приборов - 4"));
        QVERIFY(window->StatusText(1).startsWith(QStringLiteral("Получено пакетов №")));
        // No sort is chosen until the test picks one.
        QCOMPARE(window->RadioGroup1ItemIndex(), -1);

        // Index 1 orders by address, giving 1, 2, 3, 9; index 0 below orders by name with the
        // address breaking ties, so Торнел-А <9> moves up to second.
        window->SetRadioGroup1ItemIndex(1);
        QCOMPARE(ServiceFixture::entries(*window),
                 QStringList({"Торнел-А <1>", "Торнел-АСПТ <2>", "Торнел-АСПТ-А <3>", "Торнел-А <9>"}));
        // The entry at 3 is chosen before re-sorting so the test can see that the choice and its
        // version survive the new order.
        QVERIFY(ServiceFixture::choose(*window, 3));
        window->SetRadioGroup1ItemIndex(0);
        QCOMPARE(ServiceFixture::entries(*window),
                 QStringList({"Торнел-А <1>", "Торнел-А <9>", "Торнел-АСПТ <2>", "Торнел-АСПТ-А <3>"}));
        // Sorting asks nothing: the chosen entry stays chosen and its version stays shown.
        QCOMPARE(window->tvDevice->Selected()->text, QStringLiteral("Торнел-АСПТ-А <3>"));
        // The label is the model name, three spaces, then the version.
        QCOMPARE(window->Label_ver->text(), QStringLiteral("Торнел-АСПТ-А   3.1.0"));

        // "Обновить список приборов" searches again from an empty list.
        fixture.sim->command(QStringLiteral("clear"));
        // The refresh clears the choice, which turns the address group off again.
        window->SpeedButton1->click();
        QVERIFY(!window->GroupBox_AddrDev->isEnabled());
        // A frame with this identifier must reach the simulator before the list is checked;
        // QTRY_COMPARE then polls until four entries are back.
        QVERIFY(fixture.sim->waitForRx([](const DevSim::Frame &frame) {
            return frame.id == RawId::pack({0xFF, 0xFF, 0xFF, 0x00});
        }));
        QTRY_COMPARE(ServiceFixture::entries(*window).size(), 4);

        // Closing stops the search timer and leaves no message windows recorded by the answerer.
        window->btnClose->click();
        QVERIFY(!window->isVisible());
        QVERIFY(!window->TimerFindCanDevices->enabled());
        QVERIFY(!UsbCan.Connected); // the window opened the link, so it closes it
        QCOMPARE(fixture.answerer.windows().size(), 0);
    }

    // "Сервис" opens the window modally over the main window and frees it when it closes.
    void theMainWindowOpensIt()
    {
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.form->actChangeAddrDev->isEnabled());
        QStringList listed;
        // The handler runs while the modal window is up; the poll timer is parented to that
        // window, so it ticks inside the modal loop and is freed with it.
        fixture.answerer.handle([&listed](QWidget *window) {
            auto *service = qobject_cast<TChengeAddresDeviceForm *>(window);
            auto *poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, window, [service, poll, &listed] {
                // Entries arrive over time, so the timer waits until four top-level entries are
                // listed before reading them and closing.
                if (service->tvDevice->Items()->topCount() < 4)
                    return;
                poll->stop();
                listed = ServiceFixture::entries(*service);
                service->btnClose->click();
            });
            poll->start(10);
        });
        // trigger returns only after the modal window has closed, so listed is filled by then.
        fixture.form->actChangeAddrDev->trigger();
        QCOMPARE(listed.size(), 4);
        QCOMPARE(fixture.answerer.windows().first().caption, QStringLiteral("Сервис"));
        // No service form is left among the main window's children, so the window was freed when
        // it closed.
        QVERIFY(fixture.form->findChildren<TChengeAddresDeviceForm *>().isEmpty());
        QVERIFY(!UsbCan.Connected);
    }

    // Focus that comes into the list makes an entry current; the entry the commands then go to
    // is the one shown chosen.
    void focusMarksTheEntryItChooses()
    {
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        auto window = fixture.serviceWindow();
        QVERIFY(fixture.openWithDevices(*window, 4));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Focus starts on the refresh button, where no entry is chosen yet.
        window->SpeedButton1->setFocus(Qt::TabFocusReason);
        QVERIFY(!window->tvDevice->Selected());
        // Tab focus into the list makes an index current; the selection must then be exactly that
        // index.
        window->tvDevice->setFocus(Qt::TabFocusReason);
        const QModelIndex current = window->tvDevice->currentIndex();
        QVERIFY(current.isValid());
        QCOMPARE(window->tvDevice->selectionModel()->selectedIndexes(), QModelIndexList{current});
        // The label must begin with the first word of the chosen entry, for example Торнел-АСПТ-А
        // from Торнел-АСПТ-А <3>.
        QVERIFY(
            window->Label_ver->text().startsWith(window->tvDevice->Selected()->text.section(QLatin1Char(' '), 0, 0)));
    }

    // Replies from the broadcast address name no device; any other bus address does, and such
    // a device gets everything but its own address change.
    void aDeviceAbove127()
    {
        // A single simulated device, which the list shows as Торнел-АСПТ <200>.
        ServiceFixture fixture({"--device", "21:200"});
        QVERIFY(fixture.sim->isReady());
        auto window = fixture.serviceWindow();
        QVERIFY(fixture.openWithDevices(*window, 1));
        QVERIFY(fixture.command(QStringLiteral("send 20FFFF0015")));
        QVERIFY(fixture.command(QStringLiteral("send 20FFFE0015")));
        // Two replies were injected but only one new entry, at 255, appears, so one of them names
        // no device.
        QTRY_COMPARE(ServiceFixture::entries(*window), QStringList({"Торнел-АСПТ <200>", "Торнел-АСПТ <255>"}));

        QVERIFY(ServiceFixture::choose(*window, 200));
        // The new-address box holds 127, not 200, so saving it brings the incorrect-address
        // message while restart still goes out.
        QCOMPARE(window->CSpinEdit_NewAddrDev->value(), 127);
        // One btnOK press is queued for each of the two message boxes the clicks below bring up.
        fixture.answerer.click(QStringLiteral("btnOK")).click(QStringLiteral("btnOK"));
        window->btnSaveAddrDev->click();
        window->btnRestart->click();
        QCOMPARE(fixture.answerer.texts(),
                 QStringList({"Выбраный адрес не является корректным.", "Команда 'Перезапуск прибора' отправлена."}));
        QVERIFY(fixture.sim->waitForEvent(QStringLiteral("service-restart 200 general")));
        const QList<DevSim::Frame> frames = fixture.framesSeen();
        // Scans every frame seen so far; one frame with zero above bit 20 of its identifier fails
        // the test.
        QVERIFY(std::none_of(frames.begin(), frames.end(), [](const DevSim::Frame &f) { return f.id >> 21 == 0x00; }));
    }

    // fault is a simulator command applied to device 1 before it is chosen; refused makes one
    // request fail instead.
    void versions_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("version");
        QTest::newRow("answers") << "" << false << "Торнел-А   3.0.11"
                                 << "3.0.11";
        // A device that is silent, answers late or answers short shows "версия неопределена" and
        // 0.0.0, while a leading frame without data is skipped and the version still arrives.
        QTest::newRow("silent") << "service-silent 1" << false << "Торнел-А   версия неопределена"
                                << "0.0.0";
        QTest::newRow("too late") << "service-late 1 3000" << false << "Торнел-А   версия неопределена"
                                  << "0.0.0";
        QTest::newRow("too short") << "service-short 1 3" << false << "Торнел-А   версия неопределена"
                                   << "0.0.0";
        QTest::newRow("a frame without data first") << "service-stutter 1" << false << "Торнел-А   3.0.11"
                                                    << "3.0.11";
        // A refused request shows "-" instead of "версия неопределена".
        QTest::newRow("request refused") << "" << true << "Торнел-А   -"
                                         << "0.0.0";
    }

    // The version shown is the chosen device's own: one that does not tell it has none, also
    // after another device told its own.
    void versions()
    {
        QFETCH(QString, fault);
        QFETCH(bool, refused);
        QFETCH(QString, label);
        QFETCH(QString, version);
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        // Devices 1 and 9 get different versions, so a version left over from 9 would show up as
        // 4.2.7 on device 1.
        QVERIFY(fixture.command(QStringLiteral("service-version 1 3.0.11")));
        QVERIFY(fixture.command(QStringLiteral("service-version 9 4.2.7")));
        auto window = fixture.openChoosing(4, 9);
        QVERIFY(window);
        QCOMPARE(window->Label_ver->text(), QStringLiteral("Торнел-А   4.2.7"));
        // The fault is applied only after device 9's version is shown, so it hits only the request
        // to device 1.
        if (!fault.isEmpty())
            QVERIFY(fixture.command(fault));
        if (refused)
            fixture.folder.refuse(QStringLiteral("EFFF0000"), QString(), 1);
        QVERIFY(ServiceFixture::choose(*window, 1));
        QCOMPARE(window->Label_ver->text(), label);
        // When device 1 tells no version, the fields are reset to 0.0.0 instead of keeping 4.2.7.
        QCOMPARE(QStringLiteral("%1.%2.%3").arg(window->FVerMajor).arg(window->FVerMinor).arg(window->FVerBuild),
                 version);
        // The name is set even when the version is unknown.
        QCOMPARE(window->FDeviceName, QStringLiteral("Торнел-А"));
    }

    void controlsByModel_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("lineGroups");
        QTest::addColumn<QString>("detectorCaption");
        QTest::addColumn<int>("detectorMaximum");
        QTest::addColumn<QString>("moduleCaption");
        QTest::addColumn<int>("moduleMaximum");
        // Торнел-А allows detector addresses up to 99 and modules up to 40; Торнел-АСПТ-А allows
        // 30 for both.
        QTest::newRow("Торнел-А") << 1 << true << "Смена адреса извещателя (Торнел-А)" << 99
                                  << "Смена адреса модуля (Торнел-А)" << 40;
        QTest::newRow("Торнел-АСПТ-А") << 3 << true << "Смена адреса извещателя (Торнел-АСПТ-А)" << 30
                                       << "Смена адреса модуля (Торнел-АСПТ-А)" << 30;
        // The groups keep what the last device with them had.
        QTest::newRow("Торнел-АСПТ") << 2 << false << "Смена адреса извещателя (Торнел-АСПТ-А)" << 30
                                     << "Смена адреса модуля (Торнел-АСПТ-А)" << 30;
    }

    void controlsByModel()
    {
        QFETCH(int, address);
        QFETCH(bool, lineGroups);
        QFETCH(QString, detectorCaption);
        QFETCH(int, detectorMaximum);
        QFETCH(QString, moduleCaption);
        QFETCH(int, moduleMaximum);
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        auto window = fixture.openChoosing(4, 9);
        QVERIFY(window);
        // Device 3 is chosen first, so the Торнел-АСПТ row shows which captions and limits stay
        // from Торнел-АСПТ-А.
        QVERIFY(ServiceFixture::choose(*window, 3));
        QVERIFY(ServiceFixture::choose(*window, address));

        for (QWidget *control : std::initializer_list<QWidget *>{window->GroupBox_AddrDev, window->CSpinEdit_NewAddrDev,
                                                                 window->btnSaveAddrDev, window->GroupBox_SpecCommand,
                                                                 window->btnRestart, window->btnDefSettings})
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        // The new-address box starts at the chosen device's own address.
        QCOMPARE(window->CSpinEdit_NewAddrDev->value(), address);
        for (QWidget *control : std::initializer_list<QWidget *>{window->sbSaveAddrDet, window->cbAutoIncAddrDet,
                                                                 window->CSpinEdit_OldAddrMod, window->sbSaveAddrMod})
            QCOMPARE(control->isEnabled(), lineGroups);
        QCOMPARE(window->GroupBox_AddrDet->title(), detectorCaption);
        QCOMPARE(window->CSpinEdit_OldAddrDet->maximum(), detectorMaximum);
        // The new detector address and the old module address both start at their group's maximum.
        QCOMPARE(window->CSpinEdit_NewAddrDet->value(), detectorMaximum);
        QCOMPARE(window->GroupBox_AddrMod->title(), moduleCaption);
        QCOMPARE(window->CSpinEdit_NewAddrMod->maximum(), moduleMaximum);
        QCOMPARE(window->CSpinEdit_OldAddrMod->value(), moduleMaximum);
        QCOMPARE(window->CSpinEdit_OldAddrDet->minimum(), 1);
        // The event log of the two extinguishing panels is read once their reader is there.
        const QString model = DeviceSearch::entryName(window->tvDevice->Selected()->text);
        // The archive button is on only for models other than Торнел-А that have a reader.
        QCOMPARE(window->btnArchive->isEnabled(), model != QStringLiteral("Торнел-А") && HasEventLogReader(model));
    }

    // A link open before the window stays open after it, and is not opened again.
    void anOpenLinkStaysOpen()
    {
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        // Connect returns 0 when the link opens; it is opened before the window exists so the
        // window finds it open.
        QCOMPARE(UsbCan.Connect(), 0);
        auto window = fixture.serviceWindow();
        // FWasConnected keeps that state, and closing the window leaves the link as it found it.
        QVERIFY(window->FWasConnected);
        QVERIFY(fixture.openWithDevices(*window, 4));
        QCOMPARE(fixture.progress->Panel1->text(), QStringLiteral("Поиск приборов на CAN-линии..."));
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(UsbCan.Connected);
    }

    // An adapter that does not connect leaves the list empty; a new search sends its broadcast
    // without connecting, which the closed link refuses.
    void anAdapterThatDoesNotConnect()
    {
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        // This plugin name replaces the simulator's USBCAN_BUS value, so opening the link fails
        // for this test.
        qputenv("USBCAN_BUS", "nosuchplugin:can0");
        auto window = fixture.serviceWindow();
        window->show();
        // The failure text ends with the library's answer, so only its start is compared.
        QVERIFY(fixture.progress->Panel1->text().startsWith(
            QStringLiteral("Не могу соединиться с прибором, ответ библиотеки libUsbCAN.so = ")));
        QVERIFY(!UsbCan.Connected);
        QVERIFY(!window->TimerFindCanDevices->enabled());
        // A refresh on a closed link neither connects nor starts the search timer.
        window->SpeedButton1->click();
        QVERIFY(!UsbCan.Connected);
        QVERIFY(!window->TimerFindCanDevices->enabled());
        QVERIFY(ServiceFixture::entries(*window).isEmpty());
        // With nothing to choose from, the buttons ask for a choice.
        fixture.answerer.click(QStringLiteral("btnOK")).click(QStringLiteral("btnOK"));
        // The handlers are called directly, and each brings up one message box for the queued OK
        // press.
        window->btnDefSettingsClick();
        window->btnSaveAddrDevClick();
        QCOMPARE(fixture.answerer.texts(), QStringList({"Не выбран прибор.", "Не выбран прибор."}));
    }

    void buttonsWithoutAChoice()
    {
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        auto window = fixture.serviceWindow();
        QVERIFY(fixture.openWithDevices(*window, 4));
        // Six OK presses are queued for the six handlers called below, each of which shows one
        // message.
        for (int i = 0; i < 6; ++i)
            fixture.answerer.click(QStringLiteral("btnOK"));
        window->btnSaveAddrDevClick();
        // The detector button is checked first to show that the handler unchecks it when nothing
        // is chosen.
        window->sbSaveAddrDet->setChecked(true);
        window->sbSaveAddrDetClick();
        QVERIFY(!window->sbSaveAddrDet->isChecked());
        window->sbSaveAddrModClick();
        window->btnDefSettingsClick();
        window->btnRestartClick();
        window->btnArchiveClick();
        QCOMPARE(fixture.answerer.texts(), QStringList(6, QStringLiteral("Не выбран прибор.")));
        // The first message box is an information box, not an error.
        QCOMPARE(fixture.answerer.windows().first().kind, int(dkInformation));
    }

    // A device given a new address is listed again at it.
    void changesTheDeviceAddress()
    {
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        auto window = fixture.openChoosing(4, 2);
        QVERIFY(window);
        // The device at 2 is moved to 12.
        window->CSpinEdit_NewAddrDev->setValue(12);
        window->btnSaveAddrDev->click();
        // The simulator reports the address change from 2 to 12 and then the end frame reaching
        // 12, in that order.
        QVERIFY(fixture.sim->waitForEvent(QStringLiteral("service-address 2 12")));
        QVERIFY(fixture.sim->waitForEvent(QStringLiteral("service-end 12")));
        // The address group turns off because a new search clears the choice.
        QVERIFY(!window->GroupBox_AddrDev->isEnabled());
        QTRY_COMPARE(ServiceFixture::entries(*window).size(), 4);
        QVERIFY(ServiceFixture::entries(*window).contains(QStringLiteral("Торнел-АСПТ <12>")));
        QVERIFY(!ServiceFixture::entries(*window).contains(QStringLiteral("Торнел-АСПТ <2>")));
        // A change that succeeds shows no message.
        QVERIFY(fixture.answerer.windows().isEmpty());
    }

    void aRefusedDeviceAddressChange_data()
    {
        QTest::addColumn<QString>("refusedId");
        // The end frame would reach whatever answers at the new address: it follows only a
        // change that was sent.
        QTest::newRow("change refused") << "00FF0100";
        // Refusing the change must keep the end frame from being sent; refusing the end frame lets
        // the change go out first.
        QTest::newRow("end frame refused") << "02FF0B00";
    }

    void aRefusedDeviceAddressChange()
    {
        QFETCH(QString, refusedId);
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        auto window = fixture.openChoosing(4, 2);
        QVERIFY(window);
        window->CSpinEdit_NewAddrDev->setValue(12);
        // One send of refusedId is refused, with error code 7, which appears in the message.
        fixture.folder.refuse(refusedId, QString(), 1, 7);
        fixture.answerer.click(QStringLiteral("btnOK"));
        window->btnSaveAddrDev->click();
        QCOMPARE(fixture.answerer.texts(), QStringList({"Новый адрес возможно не записан. Ошибка [7]"}));
        QCOMPARE(fixture.answerer.windows().first().kind, int(dkError));
        // No new search: the list and the choice stay.
        QCOMPARE(window->tvDevice->Selected()->text, QStringLiteral("Торнел-АСПТ <2>"));
        // The end frame is never seen in either row: in one it is not sent, in the other it is
        // refused.
        QCOMPARE(fixture.sawFrame(QStringLiteral("02FF0B000000000000000000")), false);
        // The change frame reaches the simulator only in the row where the end frame, not the
        // change, is refused.
        QCOMPARE(fixture.sawFrame(QStringLiteral("00FF01000B00000000000000")), refusedId.startsWith("02"));
    }

    void resetAndRestart_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("message");
        // Торнел-А gets the command as its own frame (events ending in own), while the other two
        // models get the general frame.
        QTest::newRow("reset Торнел-А") << 1 << true << "00FF0000000000FF00000000"
                                        << "service-reset 1 own"
                                        << "Команда 'Установка заводских параметров' отправлена.";
        QTest::newRow("restart Торнел-А") << 9 << false << "00FF08000800000100000000"
                                          << "service-restart 9 own"
                                          << "Команда 'Перезапуск прибора' отправлена.";
        QTest::newRow("reset Торнел-АСПТ") << 2 << true << "87FF01000000000000000000"
                                           << "service-reset 2 general"
                                           << "Команда 'Установка заводских параметров' отправлена.";
        QTest::newRow("restart Торнел-АСПТ-А") << 3 << false << "88FF02000000000000000000"
                                               << "service-restart 3 general"
                                               << "Команда 'Перезапуск прибора' отправлена.";
    }

    // Sent at once, without a question; a factory reset brings back the device's defaults.
    void resetAndRestart()
    {
        QFETCH(int, address);
        QFETCH(bool, reset);
        QFETCH(QString, frame);
        QFETCH(QString, event);
        QFETCH(QString, message);
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        // A device parameter is set to 45 so that a reset can be told apart from a restart by its
        // value.
        const QString parameter = QStringLiteral("%1 1 1 1").arg(address);
        // The simulator's answer line before the change is kept, to compare with after a reset.
        const QString factoryValue = fixture.sim->command(QStringLiteral("config-get ") + parameter);
        QVERIFY(fixture.command(QStringLiteral("config-set %1 45").arg(parameter)));
        auto window = fixture.openChoosing(4, address);
        QVERIFY(window);
        // One OK press for the information box that reports the command.
        fixture.answerer.click(QStringLiteral("btnOK"));
        (reset ? window->btnDefSettings : window->btnRestart)->click();
        QCOMPARE(fixture.answerer.texts(), QStringList{message});
        QCOMPARE(fixture.answerer.windows().first().kind, int(dkInformation));
        // The exact frame must reach the bus before the simulator reports the command's effect.
        QVERIFY(fixture.sim->waitForRx(ServiceFixture::frameText(frame)));
        QVERIFY(fixture.sim->waitForEvent(event));
        // A reset brings back the value saved before the change; a restart leaves 45.
        QCOMPARE(fixture.sim->command(QStringLiteral("config-get ") + parameter),
                 reset ? factoryValue : QStringLiteral("ok 45"));
    }

    void aRefusedCommand()
    {
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        auto window = fixture.openChoosing(4, 2);
        QVERIFY(window);
        // The restart frame for device 2 is refused once.
        fixture.folder.refuse(QStringLiteral("88FF0100"), QString(), 1);
        fixture.answerer.click(QStringLiteral("btnOK"));
        window->btnRestart->click();
        QCOMPARE(fixture.answerer.texts(), QStringList({"Ошибка №5, команда 'Перезапуск прибора' не отправлена."}));
        // The refused command gets an error box, where resetAndRestart got an information box.
        QCOMPARE(fixture.answerer.windows().first().kind, int(dkError));
    }
};

QTEST_MAIN(ServiceWindowTest)
#include "tst_service_window.moc"
