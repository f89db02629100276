// Address programming in the service window over a simulated line: single detector and module
// changes with their confirmation, the automatic increment with its countdowns, retries and
// ends, and the check boxes with the firmware test.

#include "ServiceFixture.h"
#include "app/MessageDialog.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Passed unchanged to every ServiceFixture in this file.
const QStringList Devices = {"--play-all", "--play", "Торнел-А:9"};
const QString Warning = QStringLiteral("Внимание! Убедитесь, что на линии(ДПЛС) находится только одно устройство!");
// This is the refusal that firmwareTest expects when ticking the module box is not allowed for the
// chosen device's version.
const QString FirmwareTooOld = QStringLiteral("Версия прошивки прибора должна быть не меньше чем 3.0.11");

// The six widgets of one address group, so that a test can be run for detectors or modules by
// switching on one flag. The pointers belong to the window, so a Group must not outlive it.
struct Group {
    QPushButton *button;
    QCheckBox *box;
    SpinEdit *first;
    SpinEdit *last;
    QLabel *firstText;
    QLabel *lastText;
};

Group group(const TChengeAddresDeviceForm &window, bool modules)
{
    // The braces fill the fields in declaration order: button, box, first, last, firstText,
    // lastText. Swapping two names here would silently swap the widgets the tests drive.
    if (modules)
        return {window.sbSaveAddrMod,        window.cbAutoIncAddrMod,      window.CSpinEdit_OldAddrMod,
                window.CSpinEdit_NewAddrMod, window.StaticText_OldAddrMod, window.StaticText_NewAddrMod};
    return {window.sbSaveAddrDet,        window.cbAutoIncAddrDet,      window.CSpinEdit_OldAddrDet,
            window.CSpinEdit_NewAddrDet, window.StaticText_OldAddrDet, window.StaticText_NewAddrDet};
}

// The two captions tell the modes apart: "Старый"/"Новый" while the box is clear, and
// "Начальный"/"Конечный" while it is ticked.
QStringList labels(const Group &group)
{
    return {group.firstText->text(), group.lastText->text()};
}

// The automatic-increment frames the simulator saw, as their X.
QList<int> programmedX(ServiceFixture &fixture)
{
    // The frames come back in the order the simulator saw them, so a retry shows up as a repeated
    // value. For example, detectors 5 to 7 with the first one tried twice give {0x04, 0x04, 0x05,
    // 0x06}.
    QList<int> xs;
    for (const DevSim::Frame &frame : fixture.framesSeen())
        if (frame.id == RawId::pack({0x00, 0xFF, 0x00, 0x03}) && !frame.data.isEmpty())
            xs.append(uint8_t(frame.data[0]));
    return xs;
}

// Runs `action` once, as soon as the run has failed its first try.
void onFirstRetry(TChengeAddresDeviceForm &window, const std::function<void()> &action)
{
    // The timer is parented to the window, so it goes away with it even if the retry text never
    // appears.
    auto *poll = new QTimer(&window);
    // The lambda keeps a reference to the window. This holds only because the timer is the
    // window's child and cannot outlive it.
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, action] {
        // The check runs every 5 ms and does nothing until the status panel shows the retry
        // phrase. Before that, the run is still in its first try.
        if (!window.StatusText(1).contains(QStringLiteral("повторная попытка")))
            return;
        // The timer is stopped before the action runs. The action clicks widgets and may open
        // dialogs with their own event loops, and a running timer would fire again inside them.
        // deleteLater defers destruction so the lambda that is executing is not freed under
        // itself.
        poll->deleteLater();
        poll->stop();
        action();
    });
    poll->start(5);
}

// Every text the status bar's second panel is painted with, and the detector spin edits then.
struct PaintedStatus : QObject {
    // One entry per paint: the panel text, whether the detector first-address spin was enabled,
    // and the values of both detector spins at that moment.
    struct Seen {
        QString text;
        bool spinsEnabled;
        QList<int> spinValues;
    };
    // The window must contain a QLabel named StatusPanel1. findChild returns null otherwise, and
    // the constructor dereferences the result at once.
    explicit PaintedStatus(TChengeAddresDeviceForm &window)
        : window_(window), panel_(window.findChild<QLabel *>(QStringLiteral("StatusPanel1")))
    {
        panel_->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // The entry is appended before onPaint runs, so the hook can rely on its own paint
            // already being in seen.
            seen.append({panel_->text(), window_.CSpinEdit_OldAddrDet->isEnabled(),
                         {window_.CSpinEdit_OldAddrDet->value(), window_.CSpinEdit_NewAddrDet->value()}});
            if (onPaint)
                onPaint(panel_->text());
        }
        // Returning false lets the paint go ahead, so the filter only observes.
        return false;
    }
    QList<Seen> seen;
    // This is an optional hook called with the panel text on every paint. aRunFollowsItsOwnRange
    // uses it to act during a countdown.
    std::function<void(const QString &)> onPaint;

private:
    // This is held by reference, so a PaintedStatus must be destroyed before the window. In the
    // tests it is a local that is declared after the window.
    TChengeAddresDeviceForm &window_;
    QLabel *panel_;
};

} // namespace

class ServiceAddressesTest : public QObject {
    Q_OBJECT
private slots:
    // "line" lists the addresses set on device 1's line and "lineAfter" is what service-get
    // reports afterwards. "fault" is an extra simulator command. "refusedId" is a frame id that
    // the fixture's folder refuses once.
    void singleChange_data()
    {
        QTest::addColumn<bool>("modules");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("refusedId");
        QTest::addColumn<int>("oldAddress");
        QTest::addColumn<int>("newAddress");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lineAfter");
        const QString sent = QStringLiteral("Команда 'Записать' отправлена!");
        const QString notWritten = QStringLiteral("Новый адрес возможно не записан. Ошибка [%1]");
        // Detector 5 becomes 12 and is confirmed, so only the first of the two addresses changes:
        // "5 7" becomes "12 7".
        QTest::newRow("detector confirmed") << false << "5 7"
                                            << ""
                                            << "" << 5 << 12 << sent << "12 7";
        QTest::newRow("module confirmed") << true << "3"
                                          << ""
                                          << "" << 3 << 4 << sent << "4";
        QTest::newRow("no detector at the old address") << false << "7"
                                                        << ""
                                                        << "" << 5 << 12 << notWritten.arg(0) << "7";
        // The device takes the new address, but the simulator confirms a different one. The line
        // shows 12 and the error code is still 0.
        QTest::newRow("confirmation of another address") << false << "5"
                                                         << "service-wrong 1"
                                                         << "" << 5 << 12 << notWritten.arg(0) << "12";
        // Refusing the change frame leaves the line at 5. Refusing the confirmation instead, in
        // the next row, still leaves the module at 12, because the change itself went out.
        QTest::newRow("change refused") << false << "5"
                                        << ""
                                        << "00FF0001" << 5 << 12 << notWritten.arg(5) << "5";
        QTest::newRow("confirmation refused") << true << "5"
                                              << ""
                                              << "84FF0002" << 5 << 12 << notWritten.arg(5) << "12";
    }

    void singleChange()
    {
        QFETCH(bool, modules);
        QFETCH(QString, line);
        QFETCH(QString, fault);
        QFETCH(QString, refusedId);
        QFETCH(int, oldAddress);
        QFETCH(int, newAddress);
        QFETCH(QString, message);
        QFETCH(QString, lineAfter);
        const QString lines = modules ? QStringLiteral("modules") : QStringLiteral("detectors");
        // The fault command is applied here before the window opens. autoIncrement applies its
        // fault after opening.
        ServiceFixture fixture(Devices, 20);
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("service-%1 1 %2").arg(lines, line)));
        if (!fault.isEmpty())
            QVERIFY(fixture.command(fault));
        auto window = fixture.openChoosing(4, 1);
        QVERIFY(window);
        const Group g = group(*window, modules);
        g.first->setValue(oldAddress);
        g.last->setValue(newAddress);
        if (!refusedId.isEmpty())
            fixture.folder.refuse(refusedId, QString(), 1);
        // OK is queued before the click because the click only returns after the result dialog has
        // been shown and answered.
        fixture.answerer.click(QStringLiteral("btnOK"));
        g.button->click();
        QCOMPARE(fixture.answerer.texts(), QStringList{message});
        // The kind is chosen from the message's last character. The "sent" text ends with '!' and
        // must be information. The error text ends with ']' and must be an error.
        QCOMPARE(fixture.answerer.windows().first().kind, int(message.endsWith('!') ? dkInformation : dkError));
        QVERIFY(!g.button->isChecked());
        // The simulator answers "ok " followed by the line's addresses in order, for example "ok
        // 12 7".
        QCOMPARE(fixture.sim->command(QStringLiteral("service-get 1 ") + lines), QStringLiteral("ok ") + lineAfter);
    }

    // "frames" is the exact X sequence expected from programmedX. "firstAfter" is where the
    // first-address spin ends, and "status" is the final status text.
    void autoIncrement_data()
    {
        QTest::addColumn<bool>("modules");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QList<int>>("frames");
        QTest::addColumn<QString>("lineAfter");
        QTest::addColumn<int>("firstAfter");
        QTest::addColumn<QString>("status");
        // The fault makes the first address need a second try, so 0x04 is sent twice. The four
        // blank devices become "5 6 7 0", and the spin moves on to 8, one past the last address.
        QTest::newRow("detectors 5 to 7, the first tried twice")
            << false << 5 << 7 << "service-from 1 2" << QList<int>{0x04, 0x04, 0x05, 0x06} << "5 6 7 0" << 8
            << "Адрес №7 записан";
        // The spin stays at its maximum after the last address.
        QTest::newRow("modules 39 to 40")
            << true << 39 << 40 << "" << QList<int>{0xA6, 0xA7} << "39 40 0 0" << 40 << "Адрес №40 записан";
        // Detector 99 is sent as 0x62. These rows pair detector n with n−1 and module n with
        // 0x80+n−1, as in tst_service_frames.cpp.
        QTest::newRow("detector 99 alone")
            << false << 99 << 99 << "" << QList<int>{0x62} << "99 0 0 0" << 99 << "Адрес №99 записан";
        // An answer without data bytes says nothing; the one behind it is the device's.
        QTest::newRow("answers after a frame without data")
            << false << 5 << 6 << "service-stutter 1" << QList<int>{0x04, 0x05} << "5 6 0 0" << 7
            << "Адрес №6 записан";
    }

    // Each address is announced by a seven-second countdown, tried until a new device takes it,
    // and followed by a second's pause; the first-address spin moves on with it.
    void autoIncrement()
    {
        QFETCH(bool, modules);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, fault);
        QFETCH(QList<int>, frames);
        QFETCH(QString, lineAfter);
        QFETCH(int, firstAfter);
        QFETCH(QString, status);
        const QString lines = modules ? QStringLiteral("modules") : QStringLiteral("detectors");
        ServiceFixture fixture(Devices);
        QVERIFY(fixture.sim->isReady());
        // Four devices without addresses (0) are put on device 1's line. The run hands out
        // addresses to them in order, which lineAfter checks.
        QVERIFY(fixture.command(QStringLiteral("service-%1 1 0 0 0 0").arg(lines)));
        auto window = fixture.openChoosing(4, 1);
        QVERIFY(window);
        if (!fault.isEmpty())
            QVERIFY(fixture.command(fault));
        const Group g = group(*window, modules);
        // Ticking the box switches the group to a range, as the captions show at the next line.
        g.box->click();
        QCOMPARE(labels(g), QStringList({"Начальный", "Конечный"}));
        g.first->setValue(first);
        g.last->setValue(last);
        fixture.answerer.click(QStringLiteral("btnOK"));
        g.button->click();

        QCOMPARE(fixture.answerer.texts(), QStringList{Warning});
        QCOMPARE(fixture.answerer.windows().first().kind, int(dkWarning));
        QCOMPARE(fixture.answerer.windows().first().buttons, quint16(dbOK | dbCancel));
        // The run has ended by now, because the button click only returns when it is over.
        QCOMPARE(fixture.sim->command(QStringLiteral("service-get 1 ") + lines), QStringLiteral("ok ") + lineAfter);
        QCOMPARE(programmedX(fixture), frames);
        QCOMPARE(g.first->value(), firstAfter);
        QCOMPARE(window->StatusText(1), status);
        QVERIFY(!g.button->isChecked());
        QVERIFY(g.first->isEnabled() && g.last->isEnabled());
        // The device search timer must be running again after the run.
        QVERIFY(window->TimerFindCanDevices->enabled());
        const int addresses = last - first + 1;
        const int retries = frames.size() - addresses;
        // The sleeps are summed on fixture.clock. Each address costs 7000 for its countdown and
        // 1000 for its pause, and each retry costs 1000 more. For detectors 5 to 7 there are 3
        // addresses and 4 frames, so 1 retry: 21000 + 3000 + 1000 = 25000 ms.
        QCOMPARE(fixture.clock.slept(), addresses * 7000 + addresses * 1000 + retries * 1000);
    }

    // The run belongs to the device and range it started with: choosing another entry during
    // it changes neither what the status says nor the group's spin edits, which stay disabled
    // until the run ends and then show the address after the last one written. Every status
    // is painted, "written" too, and the last stays until the user acts.
    void aRunFollowsItsOwnRange()
    {
        ServiceFixture fixture(Devices);
        QVERIFY(fixture.sim->isReady());
        // Device 1 has two blank detectors to fill. Device 9 has one at 7, which must stay
        // untouched when it is chosen mid-run.
        QVERIFY(fixture.command(QStringLiteral("service-detectors 1 0 0")));
        QVERIFY(fixture.command(QStringLiteral("service-detectors 9 7")));
        auto window = fixture.openChoosing(4, 1);
        QVERIFY(window);
        window->cbAutoIncAddrDet->click();
        window->CSpinEdit_OldAddrDet->setValue(4);
        window->CSpinEdit_NewAddrDet->setValue(5);

        // The filter is installed before the run, so every status that is painted during it is
        // recorded.
        PaintedStatus painted(*window);
        bool chosen = false;
        // The hook acts only once, on the first painted countdown for address 4. The click is
        // queued with Qt::QueuedConnection so that it happens from the event loop during the
        // countdown, not inside the paint event.
        painted.onPaint = [&](const QString &text) {
            if (chosen || !text.startsWith(QStringLiteral("Попытка записи адреса №4")))
                return;
            chosen = true;
            // The user clicks device 9 in the list while the countdown runs.
            QMetaObject::invokeMethod(
                window.get(),
                [&] {
                    // The entry is found by its text among the top-level items, and the click
                    // lands at the centre of its visual rect.
                    const TreeNodes &list = *window->tvDevice->Items();
                    for (int i = 0; i < list.topCount(); ++i)
                        if (list.top(i)->text == QStringLiteral("Торнел-А <9>"))
                            QTest::mouseClick(
                                window->tvDevice->viewport(), Qt::LeftButton, {},
                                window->tvDevice->visualRect(window->tvDevice->recordModel()->indexOf(list.top(i)))
                                    .center());
                },
                Qt::QueuedConnection);
        };
        fixture.answerer.click(QStringLiteral("btnOK"));
        window->sbSaveAddrDet->click();

        QVERIFY(chosen);
        QCOMPARE(window->tvDevice->Selected()->text, QStringLiteral("Торнел-А <9>"));
        // Device 1 got 4 and 5 even though device 9 was selected halfway through. Device 9 still
        // has 7.
        QCOMPARE(fixture.sim->command(QStringLiteral("service-get 1 detectors")), QStringLiteral("ok 4 5"));
        QCOMPARE(fixture.sim->command(QStringLiteral("service-get 9 detectors")), QStringLiteral("ok 7"));
        QCOMPARE(programmedX(fixture), QList<int>({0x03, 0x04}));
        QStringList statuses;
        // Only the run's texts are kept, and consecutive repeats are collapsed, because one text
        // is painted many times during its second.
        for (const PaintedStatus::Seen &seen : painted.seen) {
            if (!seen.text.contains(QStringLiteral("Адрес")) && !seen.text.contains(QStringLiteral("Попытка")))
                continue;
            if (statuses.isEmpty() || statuses.last() != seen.text)
                statuses << seen.text;
            QVERIFY2(!seen.spinsEnabled, qPrintable(seen.text));
            // The first spin shows the address being written: 4 while №4's texts are painted and 5
            // for №5's. The second spin keeps the range end, 5.
            QCOMPARE(seen.spinValues, QList<int>({seen.text.contains(QStringLiteral("№5")) ? 5 : 4, 5}));
        }
        QStringList expected;
        // For each address there are seven countdown texts, 7 down to 1, followed by its "written"
        // text. That makes 16 entries for two addresses.
        for (int address : {4, 5}) {
            for (int second = 7; second >= 1; --second)
                expected << QStringLiteral("Попытка записи адреса №%1 через %2 сек").arg(address).arg(second);
            expected << QStringLiteral("Адрес №%1 записан").arg(address);
        }
        QCOMPARE(statuses, expected);
        QVERIFY(window->CSpinEdit_OldAddrDet->isEnabled() && window->CSpinEdit_NewAddrDet->isEnabled());
        // After the run the first spin is 6, one past the last address written, while the last
        // spin still shows 5.
        QCOMPARE(window->CSpinEdit_OldAddrDet->value(), 6);
        QCOMPARE(window->CSpinEdit_NewAddrDet->value(), 5);

        // The search timer's ticks leave the last status be until the user presses something.
        int ticks = 0;
        // Counting the search timer's timeouts shows that at least three ticks passed with the
        // status left at the last "written" text.
        connect(window->TimerFindCanDevices, &Timer::timeout, window.get(), [&] { ++ticks; });
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 10000);
        QCOMPARE(window->StatusText(1), QStringLiteral("Адрес №5 записан"));
        // A mouse click on a spin counts as the user acting. After it, the search ticks may
        // replace the status with the packet count again.
        QTest::mouseClick(window->CSpinEdit_NewAddrDet, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window->StatusText(1).startsWith(QStringLiteral("Получено пакетов №")), 10000);
    }

    // An answer that says more than one device heard the frame ends the run, whatever its d0.
    void aCrowdedLineEndsTheRun()
    {
        ServiceFixture fixture(Devices);
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("service-detectors 1 0 0")));
        QVERIFY(fixture.command(QStringLiteral("service-crowd 1")));
        auto window = fixture.openChoosing(4, 1);
        QVERIFY(window);
        window->cbAutoIncAddrDet->click();
        window->CSpinEdit_OldAddrDet->setValue(1);
        window->CSpinEdit_NewAddrDet->setValue(2);
        // Two OKs are queued, one for the warning and one for the error that ends the run.
        fixture.answerer.click(QStringLiteral("btnOK")).click(QStringLiteral("btnOK"));
        window->sbSaveAddrDet->click();
        QCOMPARE(fixture.answerer.texts(),
                 QStringList({Warning, "На линии(ДПЛС) находится более чем одно устройство"}));
        QCOMPARE(fixture.answerer.windows().last().kind, int(dkError));
        // Only the frame for address 1 (X 0x00) goes out. The crowded answer stops the run before
        // any retry or next address.
        QCOMPARE(programmedX(fixture), QList<int>{0x00});
        // Nothing was written, so the first spin does not advance past 1.
        QCOMPARE(window->CSpinEdit_OldAddrDet->value(), 1);
        QVERIFY(!window->sbSaveAddrDet->isChecked());
        QVERIFY(window->CSpinEdit_OldAddrDet->isEnabled());
    }

    // A frame that the transport refuses ends the run with the refusal's error code in brackets.
    // Here the code is 9, passed to refuse.
    void aRefusedFrameEndsTheRun()
    {
        ServiceFixture fixture(Devices);
        QVERIFY(fixture.sim->isReady());
        auto window = fixture.openChoosing(4, 1);
        QVERIFY(window);
        window->cbAutoIncAddrMod->click();
        window->CSpinEdit_OldAddrMod->setValue(1);
        window->CSpinEdit_NewAddrMod->setValue(2);
        // The count is compared as a difference, so only the refusal set up here is counted.
        const int refusedBefore = fixture.folder.refusedCount();
        // This id is the automatic-increment frame id for 0x00, as built in
        // tst_service_frames.cpp.
        fixture.folder.refuse(QStringLiteral("00FF0003"), QString(), 1, 9);
        fixture.answerer.click(QStringLiteral("btnOK")).click(QStringLiteral("btnOK"));
        window->sbSaveAddrMod->click();
        QCOMPARE(fixture.answerer.texts(),
                 QStringList({Warning, "Новый адрес возможно не записан. Не удалось отправить команду, ошибка [9]"}));
        QCOMPARE(fixture.folder.refusedCount(), refusedBefore + 1);
        QVERIFY(!window->sbSaveAddrMod->isChecked());
    }

    // A reversed range is refused before the warning. Cancelling or closing the warning also sends
    // nothing.
    void nothingIsSentWithoutARange_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("first above last") << 7 << 5 << "" << QStringList{"Некорректно задан диапазон адресации"};
        QTest::newRow("warning cancelled") << 5 << 7 << "btnCancel" << QStringList{Warning};
        QTest::newRow("warning closed") << 5 << 7 << "" << QStringList{Warning};
    }

    void nothingIsSentWithoutARange()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, answer);
        QFETCH(QStringList, messages);
        ServiceFixture fixture(Devices);
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("service-detectors 1 0 0 0")));
        auto window = fixture.openChoosing(4, 1);
        QVERIFY(window);
        window->cbAutoIncAddrDet->click();
        window->CSpinEdit_OldAddrDet->setValue(first);
        window->CSpinEdit_NewAddrDet->setValue(last);
        // An empty answer closes the dialog instead of clicking one of its buttons.
        if (answer.isEmpty())
            fixture.answerer.close();
        else
            fixture.answerer.click(answer);
        window->sbSaveAddrDet->click();
        QCOMPARE(fixture.answerer.texts(), messages);
        QVERIFY(programmedX(fixture).isEmpty());
        QVERIFY(!window->sbSaveAddrDet->isChecked());
        // No time was slept, so not even the first countdown started.
        QCOMPARE(fixture.clock.slept(), 0);
    }

    // "closes" says whether the window must be hidden afterwards, with its search timer stopped
    // and UsbCan disconnected.
    void theUserEndsTheRun_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closes");
        QTest::newRow("its button clicked again") << "button" << false;
        QTest::newRow("the other group's button") << "other button" << false;
        QTest::newRow("its box clicked") << "box" << false;
        QTest::newRow("the other group's box") << "other box" << false;
        QTest::newRow("Закрыть") << "close button" << true;
        QTest::newRow("the close box") << "close box" << true;
        QTest::newRow("Esc") << "escape" << true;
    }

    // A run that no device answers goes on until the user releases its button, in any of the
    // ways there are; the run then ends at its next look at the button.
    void theUserEndsTheRun()
    {
        QFETCH(QString, how);
        QFETCH(bool, closes);
        ServiceFixture fixture(Devices, 20);
        QVERIFY(fixture.sim->isReady());
        // Device 1's line holds a detector and a module at address 1. Nothing takes the range 1 to
        // 3 here, so the run keeps retrying until the user acts.
        QVERIFY(fixture.command(QStringLiteral("service-detectors 1")));
        QVERIFY(fixture.command(QStringLiteral("service-modules 1")));
        auto window = fixture.openChoosing(4, 1);
        QVERIFY(window);
        window->cbAutoIncAddrDet->click();
        window->CSpinEdit_OldAddrDet->setValue(1);
        window->CSpinEdit_NewAddrDet->setValue(3);
        fixture.answerer.click(QStringLiteral("btnOK"));
        QStringList expected{Warning};
        TChengeAddresDeviceForm *w = window.get();
        // The action runs during the first retry, so the user ends the run in the middle of it.
        onFirstRetry(*window, [&] {
            if (how == QLatin1String("button")) {
                w->sbSaveAddrDet->click();
            } else if (how == QLatin1String("other button")) {
                // The module group's single change runs meanwhile; nothing confirms it.
                fixture.answerer.click(QStringLiteral("btnOK"));
                expected << QStringLiteral("Новый адрес возможно не записан. Ошибка [0]");
                w->sbSaveAddrMod->click();
            } else if (how == QLatin1String("box")) {
                w->cbAutoIncAddrDet->click();
            } else if (how == QLatin1String("other box")) {
                w->cbAutoIncAddrMod->click();
            } else if (how == QLatin1String("close button")) {
                w->btnClose->click();
            } else if (how == QLatin1String("close box")) {
                w->close();
            } else {
                QTest::keyClick(w, Qt::Key_Escape);
            }
        });
        window->sbSaveAddrDet->click();

        QCOMPARE(fixture.answerer.texts(), expected);
        QVERIFY(!window->sbSaveAddrDet->isChecked());
        QVERIFY(!window->sbSaveAddrMod->isChecked());
        QVERIFY(window->CSpinEdit_OldAddrDet->isEnabled());
        // No address was written, so the first spin stays at 1.
        QCOMPARE(window->CSpinEdit_OldAddrDet->value(), 1);
        // The simulator must see the run's end.
        QVERIFY(fixture.sim->waitForEvent(QStringLiteral("service-autoinc 1 detector none")));
        QCOMPARE(window->isVisible(), !closes);
        QCOMPARE(window->TimerFindCanDevices->enabled(), !closes);
        // Closing the window in any of the three ways also disconnects UsbCan, while the other
        // four ways leave it connected.
        QCOMPARE(UsbCan.Connected, !closes);
    }

    // The row names give the model. A Торнел-А needs at least 3.0.11, and a device that does not
    // answer has no version and is refused. The Торнел-АСПТ-А row passes at 0.0.1.
    void firmwareTest_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("Торнел-А 3.0.10") << 1 << "service-version 1 3.0.10" << false;
        QTest::newRow("Торнел-А 3.0.11") << 1 << "service-version 1 3.0.11" << true;
        QTest::newRow("Торнел-А 2.9.99") << 1 << "service-version 1 2.9.99" << false;
        QTest::newRow("Торнел-А without a version") << 1 << "service-silent 1" << false;
        QTest::newRow("Торнел-АСПТ-А 0.0.1") << 3 << "service-version 3 0.0.1" << true;
    }

    void firmwareTest()
    {
        QFETCH(int, address);
        QFETCH(QString, setting);
        QFETCH(bool, allowed);
        ServiceFixture fixture(Devices);
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(setting));
        auto window = fixture.serviceWindow();
        QVERIFY(fixture.openWithDevices(*window, 4));
        // The last device's version never stands in for this one's.
        QVERIFY(ServiceFixture::choose(*window, 9));
        QVERIFY(ServiceFixture::choose(*window, address));
        // OK is queued only when the refusal dialog is expected. An allowed tick shows no dialog.
        if (!allowed)
            fixture.answerer.click(QStringLiteral("btnOK"));
        window->cbAutoIncAddrMod->click();
        QCOMPARE(window->cbAutoIncAddrMod->isChecked(), allowed);
        QCOMPARE(fixture.answerer.texts(), allowed ? QStringList() : QStringList{FirmwareTooOld});
        QCOMPARE(labels(group(*window, true)),
                 allowed ? QStringList({"Начальный", "Конечный"}) : QStringList({"Старый", "Новый"}));
    }

    // The firmware test runs when a box is ticked, not when another device is chosen.
    void aTickedBoxStaysTicked()
    {
        ServiceFixture fixture(Devices);
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.command(QStringLiteral("service-silent 9")));
        auto window = fixture.openChoosing(4, 1);
        QVERIFY(window);
        // The box is ticked while device 1 is chosen, before the switch to device 9.
        window->cbAutoIncAddrDet->click();
        QVERIFY(ServiceFixture::choose(*window, 9));
        QCOMPARE(window->Label_ver->text(), QStringLiteral("Торнел-А   версия неопределена"));
        QVERIFY(window->cbAutoIncAddrDet->isChecked());
        // No dialog at all, so choosing device 9 did not rerun the firmware test.
        QVERIFY(fixture.answerer.windows().isEmpty());
    }

    // One box at most is ticked, one speed button at most is down, and both may be up.
    void boxesAndButtonsGoInPairs()
    {
        ServiceFixture fixture(Devices);
        QVERIFY(fixture.sim->isReady());
        auto window = fixture.openChoosing(4, 1);
        QVERIFY(window);
        const Group detectors = group(*window, false);
        const Group modules = group(*window, true);
        // Ticking the module box clears the detector box and releases the detector button, whose
        // captions go back to single mode.
        detectors.box->click();
        detectors.button->setChecked(true);
        modules.box->click();
        QVERIFY(modules.box->isChecked());
        QVERIFY(!detectors.box->isChecked());
        QVERIFY(!detectors.button->isChecked());
        QCOMPARE(labels(detectors), QStringList({"Старый", "Новый"}));
        QCOMPARE(labels(modules), QStringList({"Начальный", "Конечный"}));

        detectors.box->click();
        QVERIFY(detectors.box->isChecked());
        QVERIFY(!modules.box->isChecked());
        QCOMPARE(labels(modules), QStringList({"Старый", "Новый"}));

        // Pressing one group's button releases the other's. Releasing it then leaves both up.
        detectors.button->setChecked(true);
        modules.button->setChecked(true);
        QVERIFY(!detectors.button->isChecked());
        modules.button->setChecked(false);
        QVERIFY(!detectors.button->isChecked() && !modules.button->isChecked());
        // Ticking a box releases its own group's button.
        modules.button->setChecked(true);
        modules.box->click();
        QVERIFY(!modules.button->isChecked());
    }
};

// QTEST_MAIN is used because these tests create windows and need a QApplication.
QTEST_MAIN(ServiceAddressesTest)
#include "tst_service_addresses.moc"
