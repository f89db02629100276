/*
 * Drives the device-selection window against a catalogue loaded into a TConfigForm that lives for
 * the whole run. The helpers reach it through the global ConfigForm. Entries in the window carry
 * the catalogue's own CDevice records, so choosing an entry, the spin and search replies change
 * the catalogue's addresses directly. OK writes those addresses back to devices.xml, while Cancel
 * and the close box do not. The search slots feed replies through UsbCan.Log or a simulated line
 * and call the timer tick themselves. Every slot starts from TwoVersions reloaded by init.
 */
#include "CatalogueFiles.h"
#include "app/MessageDialog.h"
#include "app/Settings.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/SearchFrame.h"
#include "catalogue/SelectDeviceForm.h"
#include "link/UsbCan.h"
#include "platform/SpinEdit.h"
#include "platform/Timer.h"
#include "support/DevSim.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace CatalogueFiles;

namespace {

// Two versions of one model share name and device_id 14 and differ in version and address, so
// their entries are told apart only by address; a third model sits at address 0.
const QByteArray TwoVersions = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><DeviceList>"
                               "<Device name=\"Торнел-А\" version=\"3.1\" device_id=\"14\" device_addr=\"1\"/>"
                               "<Device name=\"Торнел-А\" version=\"2.0\" device_id=\"14\" device_addr=\"2\"/>"
                               "<Device name=\"Торнел-АСПТ\" version=\"2.0\" device_id=\"21\" device_addr=\"0\"/>"
                               "</DeviceList></Root>\n";

// The texts of the top-level entries, in the order the list shows them.
QStringList entryTexts(const TSelectDeviceForm &form)
{
    QStringList texts;
    const TreeNodes &entries = *form.tvDevice->Items();
    for (int i = 0; i < entries.topCount(); ++i)
        texts << entries.top(i)->text;
    return texts;
}

// Devices А, Б, ... of type 1, 2, ... at the given addresses, as the write-back writes them.
QByteArray catalogueOf(const QList<int> &addresses)
{
    // For example, catalogueOf({0, 127}) gives device А of type 1 at 0 and device Б of type 2 at
    // 127, both version 1.0.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><DeviceList>";
    for (int i = 0; i < addresses.size(); ++i)
        text += QStringLiteral("<Device name=\"%1\" version=\"1.0\" device_id=\"%2\" device_addr=\"%3\"/>")
                    .arg(QChar(u'А' + i))
                    .arg(i + 1)
                    .arg(addresses[i])
                    .toUtf8();
    return text + "</DeviceList></Root>\n";
}

// The whole byte, and one beyond it that only a hand-edited catalogue holds.
const QByteArray WholeByte = catalogueOf({0, 127, 200, 255, 300});

// The catalogue tree's top-level node at index, reached through the global ConfigForm.
TreeNode *catalogueDevice(int index)
{
    return ConfigForm->tvConfig->Items()->top(index);
}

} // namespace

// The device-selection window: listing, choosing, addresses, sorting, and the search of the line.
class SelectDeviceTest : public QObject {
    Q_OBJECT
private:
    ProgramFolder folder;
    // Held for the whole run so that ConfigForm stays valid between slots; cleanupTestCase deletes
    // it only after the link is closed.
    std::unique_ptr<TConfigForm> catalogueWindow;

    QString catalogue() const { return folder.filePath(QStringLiteral("devices.xml")); }

    void loadCatalogue(const QByteArray &bytes)
    {
        write(catalogue(), bytes);
        ConfigForm->LoadXmlToTree(catalogue(), ConfigForm->tvConfig);
    }

    // The window as New fills it: every catalogue device in catalogue order.
    static void listCatalogue(TSelectDeviceForm &form)
    {
        for (int i = 0; i < ConfigForm->tvConfig->Items()->topCount(); ++i)
            form.AddDevice(catalogueDevice(i));
    }

private slots:
    void initTestCase()
    {
        // Each slot's devices.xml is written into the program folder, which becomes the working
        // directory.
        QDir::setCurrent(folder.path());
        // Search ticks drain the idle adapter fifteen times; the test need not wait for it.
        Usb_TimerSleep = 0;
        // Constructing it sets the global ConfigForm that loadCatalogue, listCatalogue and
        // catalogueDevice use.
        catalogueWindow = std::make_unique<TConfigForm>();
    }

    void cleanupTestCase()
    {
        // The adapter is disconnected and its library unloaded before the catalogue window goes,
        // so the search slots leave no open link.
        UsbCan.Disconnect();
        UsbCan.UnloadDll();
        catalogueWindow.reset();
    }

    // Earlier slots change addresses in both the records and the file, so each slot reloads
    // TwoVersions first.
    void init() { loadCatalogue(TwoVersions); }

    void listsWhatTheCallerAdds()
    {
        // With false as the second argument the search timer stays off, so the list holds only
        // what the test adds.
        TSelectDeviceForm form(nullptr, false);
        QCOMPARE(form.windowTitle(), QStringLiteral("Выберите прибор"));
        // The close box alone in the title bar.
        QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!form.TimerFindCanDevices->enabled());
        // Before any choice the address spin is disabled and no sort order is picked, hence index
        // -1.
        QVERIFY(!form.CSpinEdit_addrDev->isEnabled());
        QCOMPARE(form.RadioGroup1ItemIndex(), -1);
        listCatalogue(form);
        // Each entry is the name followed by the address in angle brackets, which is all that
        // tells the two versions of one model apart.
        QCOMPARE(entryTexts(form), QStringList({"Торнел-А <1>", "Торнел-А <2>", "Торнел-АСПТ <0>"}));
        // The entry holds the very record of the catalogue node, which is why an address changed
        // in the window is a change to the catalogue.
        QCOMPARE(form.tvDevice->Items()->top(1)->record<CDevice>(), catalogueDevice(1)->record<CDevice>());
        QVERIFY(!form.SelectedDevice());
    }

    // With two versions of one model, the entry chosen is the device that gets the address.
    void theChosenEntrysDeviceGetsTheAddress()
    {
        TSelectDeviceForm form(nullptr, false);
        listCatalogue(form);
        // Choosing the second entry shows the name without its address, puts 2 in the spin and
        // enables it, and SelectedDevice returns the 2.0 record.
        form.tvDevice->setSelected(form.tvDevice->Items()->top(1));
        QCOMPARE(form.LabelNameDev->text(), QStringLiteral("Торнел-А"));
        QCOMPARE(form.CSpinEdit_addrDev->value(), 2);
        QVERIFY(form.CSpinEdit_addrDev->isEnabled());
        QCOMPARE(form.SelectedDevice()->version, QStringLiteral("2.0"));

        // The spin updates the chosen entry's text and its record at once, while the other version
        // of the model keeps address 1.
        form.CSpinEdit_addrDev->setValue(9);
        QCOMPARE(entryTexts(form)[1], QStringLiteral("Торнел-А <9>"));
        QCOMPARE(catalogueDevice(1)->record<CDevice>()->device_addr, 9);
        QCOMPARE(catalogueDevice(0)->record<CDevice>()->device_addr, 1);
    }

    // Focus that comes into the list by the keyboard makes an entry current: that entry, the one
    // OK confirms, is shown chosen and its name and address are shown.
    void focusMarksTheEntryItChooses()
    {
        TSelectDeviceForm form(nullptr, false);
        listCatalogue(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Focus on Cancel first shows that nothing is chosen before the list gets focus.
        form.btnCancel->setFocus(Qt::TabFocusReason);
        QVERIFY(!form.SelectedDevice());
        // Tab focus makes the list pick a current entry and select it, so the name label and spin
        // follow the first entry, whose address is 1.
        form.tvDevice->setFocus(Qt::TabFocusReason);
        const QModelIndex current = form.tvDevice->currentIndex();
        QVERIFY(current.isValid());
        QCOMPARE(form.tvDevice->selectionModel()->selectedIndexes(), QModelIndexList{current});
        QCOMPARE(form.LabelNameDev->text(), QStringLiteral("Торнел-А"));
        QCOMPARE(form.CSpinEdit_addrDev->value(), 1);
    }

    // Every address of the whole byte is shown as stored; values set beyond it show the
    // nearest bound, and so does an address a hand-edited catalogue holds beyond it.
    void addressesRunOverTheWholeByte()
    {
        // Five devices at 0, 127, 200, 255 and 300.
        loadCatalogue(WholeByte);
        TSelectDeviceForm form(nullptr, false);
        listCatalogue(form);
        // The spin spans the whole byte, 0 to 255.
        QCOMPARE(form.CSpinEdit_addrDev->minimum(), 0);
        QCOMPARE(form.CSpinEdit_addrDev->maximum(), 255);
        const QList<int> stored{0, 127, 200, 255};
        for (int i = 0; i < stored.size(); ++i) {
            form.tvDevice->setSelected(form.tvDevice->Items()->top(i));
            QCOMPARE(form.CSpinEdit_addrDev->value(), stored[i]);
        }
        QCOMPARE(entryTexts(form).mid(0, 4), QStringList({"А <0>", "Б <127>", "В <200>", "Г <255>"}));
        form.tvDevice->setSelected(form.tvDevice->Items()->top(1));
        // The spin clamps 256 to 255, and that clamped value is what reaches the entry and the
        // record.
        form.CSpinEdit_addrDev->setValue(256);
        QCOMPARE(entryTexts(form)[1], QStringLiteral("Б <255>"));
        QCOMPARE(catalogueDevice(1)->record<CDevice>()->device_addr, 255);

        // The fifth device holds 300 from the file; choosing it shows 255 in the spin and writes
        // 255 into its record as well.
        form.tvDevice->setSelected(form.tvDevice->Items()->top(4));
        QCOMPARE(form.CSpinEdit_addrDev->value(), 255);
        QCOMPARE(entryTexts(form)[4], QStringLiteral("Д <255>"));
        QCOMPARE(catalogueDevice(4)->record<CDevice>()->device_addr, 255);
    }

    // Looking at the devices and confirming one leaves the catalogue as it was, byte for byte.
    void confirmingUnchangedAddressesChangesNothing()
    {
        const QByteArray addresses = catalogueOf({0, 127, 200, 255});
        loadCatalogue(addresses);
        TSelectDeviceForm form(nullptr, false);
        listCatalogue(form);
        form.open();
        // Choosing each entry pushes its stored address through the spin. None of this may alter a
        // value, so confirming the third entry leaves the file identical.
        for (int i = 0; i < 4; ++i)
            form.tvDevice->setSelected(form.tvDevice->Items()->top(i));
        form.tvDevice->setSelected(form.tvDevice->Items()->top(2));
        form.btnSelect->click();
        QCOMPARE(form.result(), int(drOK));
        QCOMPARE(readAll(catalogue()), addresses);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(catalogueDevice(i)->record<CDevice>()->device_addr, QList<int>({0, 127, 200, 255})[i]);
    }

    // Address 0 is FF on the bus, where every device listens: OK, by button or double click,
    // refuses it with a message and writes nothing.
    void addressZeroIsRefused_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("OK") << false;
        QTest::newRow("double click") << true;
    }

    void addressZeroIsRefused()
    {
        QFETCH(bool, doubleClick);
        const QByteArray addresses = catalogueOf({0, 127});
        loadCatalogue(addresses);
        ModalAnswerer answerer;
        // The answerer presses the message box's button named btnOK when it appears and records
        // the box's text and kind.
        answerer.click(QStringLiteral("btnOK"));
        TSelectDeviceForm form(nullptr, false);
        listCatalogue(form);
        form.show(); // not modal: the answerer is to see the message box alone
        form.tvDevice->setSelected(form.tvDevice->Items()->top(1));
        // The second device's stored 127 is replaced by 0 in its record before confirming.
        form.CSpinEdit_addrDev->setValue(0);
        if (doubleClick)
            QTest::mouseDClick(form.tvDevice->viewport(), Qt::LeftButton, {},
                               form.tvDevice->visualRect(form.tvDevice->currentIndex()).center());
        else
            form.btnSelect->click();
        // The window stays open with no result, exactly one warning was shown, and the file still
        // holds 127.
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), 0);
        QCOMPARE(answerer.windows().size(), 1);
        QVERIFY(answerer.windows()[0].text.startsWith(QStringLiteral("Адрес 0 не принадлежит ни одному прибору")));
        QCOMPARE(answerer.windows()[0].kind, int(dkWarning));
        QCOMPARE(readAll(catalogue()), addresses);

        // Any non-zero address then lets OK close the window with drOK.
        form.CSpinEdit_addrDev->setValue(1);
        form.btnSelect->click();
        QCOMPARE(form.result(), int(drOK));
    }

    void typingInTheSpin()
    {
        TSelectDeviceForm form(nullptr, false);
        listCatalogue(form);
        form.tvDevice->setSelected(form.tvDevice->Items()->top(0));
        // Emptying the edit must not push a value, so the entry and record keep 1 until typed
        // digits form 12.
        QLineEdit *edit = form.CSpinEdit_addrDev->findChild<QLineEdit *>();
        edit->clear();
        QCOMPARE(entryTexts(form)[0], QStringLiteral("Торнел-А <1>"));
        QCOMPARE(catalogueDevice(0)->record<CDevice>()->device_addr, 1);
        // Each typed digit goes through at once: 1 and then 12 reach both the entry and the
        // record.
        QTest::keyClicks(edit, QStringLiteral("12"));
        QCOMPARE(entryTexts(form)[0], QStringLiteral("Торнел-А <12>"));
        QCOMPARE(catalogueDevice(0)->record<CDevice>()->device_addr, 12);
    }

    void okWritesTheAddressesBack()
    {
        TSelectDeviceForm form(nullptr, false);
        listCatalogue(form);
        form.open();
        // With no entry chosen, OK neither closes the window nor writes the file.
        form.btnSelect->click(); // nothing chosen: the window stays
        QVERIFY(form.isVisible());
        QCOMPARE(readAll(catalogue()), TwoVersions);

        form.tvDevice->setSelected(form.tvDevice->Items()->top(1));
        form.CSpinEdit_addrDev->setValue(5);
        form.btnSelect->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(drOK));
        QByteArray expected = TwoVersions;
        // Only the 2.0 element's address changes; the 3.1 element of the same model keeps 1.
        expected.replace("\"2.0\" device_id=\"14\" device_addr=\"2\"", "\"2.0\" device_id=\"14\" device_addr=\"5\"");
        QCOMPARE(readAll(catalogue()), expected);
    }

    // A double click in the list confirms the chosen entry, also one beside the entries; with
    // nothing chosen it does nothing.
    void doubleClickIsOk_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("onTheEntry");
        QTest::addColumn<int>("result");
        QTest::newRow("on the entry") << true << true << int(drOK);
        QTest::newRow("beside the entries") << true << false << int(drOK);
        QTest::newRow("nothing chosen") << false << false << 0;
    }

    void doubleClickIsOk()
    {
        QFETCH(bool, chosen);
        QFETCH(bool, onTheEntry);
        QFETCH(int, result);
        TSelectDeviceForm form(nullptr, false);
        listCatalogue(form);
        form.open();
        if (chosen)
            form.tvDevice->setSelected(form.tvDevice->Items()->top(0));
        QWidget *list = form.tvDevice->viewport();
        // The point is either the centre of the chosen entry or a spot 2 pixels above the
        // viewport's bottom, below all three entries; indexAt confirms which case applies.
        const QPoint at = onTheEntry ? form.tvDevice->visualRect(form.tvDevice->currentIndex()).center()
                                     : QPoint(list->width() / 2, list->height() - 2);
        QCOMPARE(form.tvDevice->indexAt(at).isValid(), onTheEntry);
        QTest::mouseDClick(list, Qt::LeftButton, {}, at);
        QCOMPARE(form.result(), result);
        // The window stays visible exactly when the double click did nothing.
        QCOMPARE(form.isVisible(), result == 0);
    }

    void cancelAndTheCloseBoxWriteNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel") << false;
        QTest::newRow("close box") << true;
    }

    void cancelAndTheCloseBoxWriteNothing()
    {
        QFETCH(bool, closeBox);
        TSelectDeviceForm form(nullptr, false);
        listCatalogue(form);
        form.open();
        form.tvDevice->setSelected(form.tvDevice->Items()->top(0));
        form.CSpinEdit_addrDev->setValue(40);
        if (closeBox)
            form.close();
        else
            form.btnCancel->click();
        // The 40 set in the spin reached the record, yet Cancel and the close box both give
        // drCancel and leave the file unwritten.
        QCOMPARE(form.result(), int(drCancel));
        QCOMPARE(readAll(catalogue()), TwoVersions);
    }

    void sorting_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("expected");
        // Order 0 and order 1 are the two radio buttons. In the address row, the two entries at 9
        // keep their listed order, B before D.
        QTest::newRow("by the number in the name") << 0 << QStringList{"Б-1200 <1>", "Б <2>", "Б-16 <3>", "Б-4 <4>"}
                                                   << QStringList{"Б-4 <4>", "Б-16 <3>", "Б <2>", "Б-1200 <1>"};
        QTest::newRow("shorter first, then byte order")
            << 0 << QStringList{"Торнел-АСПТ-А <1>", "Торнел-Б <2>", "Торнел-АСПТ <3>", "Торнел-А <4>"}
            << QStringList{"Торнел-А <4>", "Торнел-Б <2>", "Торнел-АСПТ <3>", "Торнел-АСПТ-А <1>"};
        QTest::newRow("by address, as numbers") << 1 << QStringList{"A <10>", "B <9>", "C <2>", "D <9>"}
                                                << QStringList{"C <2>", "B <9>", "D <9>", "A <10>"};
    }

    void sorting()
    {
        QFETCH(int, order);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        TSelectDeviceForm form(nullptr, false);
        // Every entry shares the first catalogue record, so only the entry texts decide the order.
        for (const QString &text : entries)
            form.tvDevice->Items()->addChild(nullptr, text, catalogueDevice(0)->recordPtr<CDevice>());
        // The second entry is chosen before sorting and must still be the selected node
        // afterwards, wherever it moved.
        TreeNode *chosen = form.tvDevice->Items()->top(1);
        form.tvDevice->setSelected(chosen);
        // The buttons are found by the object names RadioGroup1Item0 and RadioGroup1Item1, and a
        // click both sets the index and re-sorts.
        form.findChild<QRadioButton *>(QStringLiteral("RadioGroup1Item%1").arg(order))->click();
        QCOMPARE(form.RadioGroup1ItemIndex(), order);
        QCOMPARE(entryTexts(form), expected);
        QCOMPARE(form.tvDevice->Selected(), chosen); // the choice moves with its entry
    }

    void broadcastCarriesTheClock_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("frame");
        // broadcastText gives the search broadcast's frame as hex text for a given clock reading;
        // the rows include years on both sides of the span the row names give.
        QTest::newRow("a Tuesday") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)) << "FFFFFF00181403050E070902";
        QTest::newRow("a Sunday at midnight")
            << QDateTime(QDate(2023, 12, 31), QTime(0, 0, 0)) << "FFFFFF0017140C1F00000000";
        QTest::newRow("after 2099") << QDateTime(QDate(2100, 1, 1), QTime(0, 0, 0)) << "FFFFFF006415010100000005";
        QTest::newRow("before 2000") << QDateTime(QDate(1999, 1, 1), QTime(1, 2, 3)) << "FFFFFF006313010101020305";
    }

    void broadcastCarriesTheClock()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, frame);
        QCOMPARE(SearchFrame::broadcastText(now), frame);
    }

    // Replies are listed from every bus address but FF, the address every device listens to, and
    // only when they carry the type byte.
    void searchRepliesByBusAddress_data()
    {
        QTest::addColumn<uint8_t>("busAddress");
        QTest::addColumn<uint8_t>("length");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("00") << uint8_t(0x00) << uint8_t(1) << QStringList{"Торнел-А <1>"};
        QTest::newRow("7E") << uint8_t(0x7E) << uint8_t(1) << QStringList{"Торнел-А <127>"};
        QTest::newRow("7F") << uint8_t(0x7F) << uint8_t(1) << QStringList{"Торнел-А <128>"};
        QTest::newRow("C7") << uint8_t(0xC7) << uint8_t(1) << QStringList{"Торнел-А <200>"};
        QTest::newRow("FE") << uint8_t(0xFE) << uint8_t(1) << QStringList{"Торнел-А <255>"};
        QTest::newRow("FF") << uint8_t(0xFF) << uint8_t(1) << QStringList{};
        QTest::newRow("no type byte") << uint8_t(0x00) << uint8_t(0) << QStringList{};
    }

    void searchRepliesByBusAddress()
    {
        QFETCH(uint8_t, busAddress);
        QFETCH(uint8_t, length);
        QFETCH(QStringList, listed);
        TSelectDeviceForm form(nullptr, false);
        // Only the third byte of the identifier varies here, as the bus address; the type byte 14
        // is the first data byte, and Len 0 leaves it out.
        TPaket reply;
        reply.Id = {0x20, 0xFF, busAddress, 0x00};
        reply.Data[0] = 14;
        reply.Len = length;
        // The timer tick takes its replies from UsbCan.Log, so one tick processes exactly this
        // reply.
        UsbCan.Log = {reply};
        form.TimerFindCanDevicesTimer();
        QCOMPARE(entryTexts(form), listed);
        QCOMPARE(form.FTotalPakets, 1);
        // The reply lists the first device_id 14 record at one more than the bus address, for
        // example 0xC7 (199) as 200. An FF reply or one without the type byte leaves that record
        // at 1 but is still counted in FTotalPakets.
        QCOMPARE(catalogueDevice(0)->record<CDevice>()->device_addr, listed.isEmpty() ? 1 : busAddress + 1);
    }

    void noSearchWithoutTheLink()
    {
        // Asking for the search with no adapter connected leaves the timer off and the list empty.
        TSelectDeviceForm form(nullptr, true);
        QVERIFY(!form.TimerFindCanDevices->enabled());
        QVERIFY(entryTexts(form).isEmpty());
    }

    // The search over a simulated line: devices of one type at two addresses, a device the
    // catalogue does not know, a reply from the broadcast address, repeated and late replies.
    void searchListsTheDevicesThatAnswer()
    {
        loadCatalogue(readAll(sampleCatalogue()));
        // Four simulated devices: type 21 at 3 and at 5, type 99, which the catalogue lacks, at 9,
        // and type 14 at 127.
        DevSim sim({"--device", "21:3", "--device", "21:5", "--device", "99:9", "--device", "14:127"});
        QVERIFY(sim.isReady());
        QVERIFY(UsbCan.IsLoaded() || UsbCan.LoadDll());
        QCOMPARE(UsbCan.Connect(), 0);
        // The totals checked below fit the device at 5 answering three times and the one at 127
        // answering only later.
        QVERIFY(sim.command(QStringLiteral("search-repeat 5 3")).startsWith(QStringLiteral("ok")));
        QVERIFY(sim.command(QStringLiteral("search-hold 127 400")).startsWith(QStringLiteral("ok")));

        const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
        // The third argument supplies the clock, so the broadcast's data is fixed and the
        // simulator can wait for those exact bytes.
        TSelectDeviceForm form(nullptr, true, [now] { return now; });
        QVERIFY(form.TimerFindCanDevices->enabled());
        QCOMPARE(form.TimerFindCanDevices->interval(), 1000);
        // With the link up the form starts a one-second timer. It is stopped so that only the
        // test's own tick calls run the search between checks.
        form.TimerFindCanDevices->setEnabled(false); // the test drives the ticks
        // With the timer already off, the broadcast awaited here is one the form sent by itself,
        // not one sent from a tick.
        QVERIFY(sim.waitForRx(DevSim::frameIs(0x1FFFFFE0, QByteArray::fromHex("181403050E070902"))));
        for (int i = 0; i < 5; ++i)
            QVERIFY(sim.waitForEvent(QStringLiteral("search-answer")));
        // A reply from the broadcast address names no device.
        QVERIFY(sim.command(QStringLiteral("send 20FFFF0015")).startsWith(QStringLiteral("ok")));

        // 1 + 3 + 1 replies, the unknown type among them, and the one from FF.
        QTRY_VERIFY_WITH_TIMEOUT((form.TimerFindCanDevicesTimer(), form.FTotalPakets >= 6), 5000);
        // Six packets are counted, but only the two type-21 devices are listed: the type-99 reply
        // finds no catalogue device and the reply from FF is skipped.
        QCOMPARE(form.FTotalPakets, 6);
        QCOMPARE(form.StatusText(), QStringLiteral("Получено пакетов №6"));
        QCOMPARE(entryTexts(form), QStringList({"Торнел-АСПТ <3>", "Торнел-АСПТ <5>"}));
        QCOMPARE(catalogueDevice(1)->record<CDevice>()->device_addr, 5); // the later reply
        QVERIFY(UsbCan.Log.isEmpty());

        // The late reply comes in a later tick.
        QVERIFY(sim.waitForEvent(QStringLiteral("search-answer 127 14")));
        // Each retry runs one tick, so the held reply from 127 is listed as soon as it has
        // arrived.
        QTRY_VERIFY_WITH_TIMEOUT((form.TimerFindCanDevicesTimer(), entryTexts(form).size() == 3), 5000);
        QCOMPARE(entryTexts(form).last(), QStringLiteral("Торнел-А <127>"));

        // Both type-21 entries share one record, which held the 5 of the last reply; choosing the
        // entry at 3 writes 3 into it.
        form.tvDevice->setSelected(form.tvDevice->Items()->top(0));
        QCOMPARE(form.CSpinEdit_addrDev->value(), 3);
        QCOMPARE(catalogueDevice(1)->record<CDevice>()->device_addr, 3);
        UsbCan.Disconnect();
    }

    // Devices played by their catalogue name, and the whole catalogue at its own addresses.
    void searchFindsDevicesPlayedFromTheCatalogue()
    {
        loadCatalogue(readAll(sampleCatalogue()));
        // Entries follow the order of replies, with the device played by name at 7 first, ahead of
        // the catalogue played at its own addresses.
        DevSim sim({"--catalogue", sampleCatalogue(), "--play", "Торнел-АСПТ-А:7", "--play-all"});
        QVERIFY(sim.isReady());
        QVERIFY(UsbCan.IsLoaded() || UsbCan.LoadDll());
        QCOMPARE(UsbCan.Connect(), 0);
        TSelectDeviceForm form(nullptr, true);
        form.TimerFindCanDevices->setEnabled(false);
        for (int i = 0; i < 4; ++i)
            QVERIFY(sim.waitForEvent(QStringLiteral("search-answer")));
        QTRY_VERIFY_WITH_TIMEOUT((form.TimerFindCanDevicesTimer(), entryTexts(form).size() >= 4), 5000);
        QCOMPARE(entryTexts(form),
                 QStringList({"Торнел-АСПТ-А <7>", "Торнел-А <1>", "Торнел-АСПТ <2>", "Торнел-АСПТ-А <3>"}));
        // SetRadioGroup1ItemIndex(1) re-sorts the list by address, the same as clicking the second
        // button.
        form.SetRadioGroup1ItemIndex(1);
        QCOMPARE(entryTexts(form),
                 QStringList({"Торнел-А <1>", "Торнел-АСПТ <2>", "Торнел-АСПТ-А <3>", "Торнел-АСПТ-А <7>"}));
        UsbCan.Disconnect();
    }
};

QTEST_MAIN(SelectDeviceTest)
#include "tst_select_device.moc"
