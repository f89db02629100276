// A configuration on screen through the catalogue reloads other windows make: the service
// window's search reloads devices.xml, which frees the node the pages were built for.

#include "ReadFixture.h"
#include "catalogue/ConfigForm.h"
#include "platform/SpinEdit.h"
#include "service/ChengeAddresDeviceForm.h"
#include "service/FormChangeAddress.h"
#include "support/FileChoice.h"
#include "support/FileContent.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

const QString Gone = QStringLiteral("Прибора «Торнел-А» версии 3.1 больше нет в файле параметров devices.xml");

// Answers the next window, a searching one of class `Window`, once its search lists `listed`
// entries: clicks the button that gives it up.
template <class Window> void giveUpOnceListed(ReadFixture &fixture, int listed, QPushButton *Window::*button)
{
    fixture.answerer.handle([listed, button](QWidget *window) {
        auto *searching = qobject_cast<Window *>(window);
        auto *poll = new QTimer(window);
        QObject::connect(poll, &QTimer::timeout, window, [searching, poll, listed, button] {
            if (searching->tvDevice->Items()->topCount() < listed)
                return;
            poll->stop();
            (searching->*button)->click();
        });
        poll->start(20);
    });
}

// Opens "Сервис" as the user does and closes it once its search has reloaded the catalogue
// and `listed` entries show.
void searchInServiceWindow(ReadFixture &fixture, int listed)
{
    giveUpOnceListed(fixture, listed, &TChengeAddresDeviceForm::btnClose);
    fixture.form->actChangeAddrDev->trigger();
}

// Right-clicks the shown page and clicks the pop-up menu's item, as the user does; a disabled
// item takes no click, and the menu is closed.
void popUp(ReadFixture &fixture, QAction *item)
{
    auto *poll = new QTimer(fixture.form.get());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, item] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll->deleteLater();
        if (!item->isEnabled()) {
            menu->close();
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    });
    poll->start(10);
    QWidget *page = fixture.form->PageControl->currentWidget();
    const QPoint at(40, 40);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, page->mapToGlobal(at));
    QApplication::sendEvent(page, &event);
}

// Gives up a Read once its search lists `listed` devices.
void readGivenUp(ReadFixture &fixture, int listed)
{
    giveUpOnceListed(fixture, listed, &TSelectDeviceForm::btnCancel);
    fixture.form->actRead->trigger();
}

// The catalogue with Торнел-А renamed, so that no device of its name is left in it.
QByteArray withoutTornelA(const QByteArray &catalogue)
{
    QByteArray changed = catalogue;
    return changed.replace("<Device name=\"Торнел-А\"", "<Device name=\"Торнел-Б\"");
}

} // namespace

class CatalogueReloadTest : public QObject {
    Q_OBJECT
private slots:
    // Read, edit, search the line in the service window: the shown configuration is still the
    // device's, to save and for the pop-up's commands.
    void theShownDeviceOutlivesTheServiceSearch()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        fixture.grid(General)->SetCellText(0, 1, QStringLiteral("45"));
        searchInServiceWindow(fixture, 1);
        QCOMPARE(fixture.answerer.pending(), 0);

        const QString file = fixture.folder.filePath(QStringLiteral("kept.DEV"));
        fixture.answerer.handle(ChooseFile(file));
        fixture.form->actSaveFile->trigger();
        QCOMPARE(fixture.messages(), QStringList());
        const QByteArray saved = FileContent::read(file);
        QVERIFY(saved.contains("<Device name=\"Торнел-А\" version=\"3.1\" device_id=\"14\" device_addr=\"1\">"));
        QVERIFY(saved.contains("<ItemValue id=\"1\" name=\"\" value=\"45\">"));

        // The pop-up's address change opens its dialog for the device, once the user has let
        // the read that follows it drop the edit.
        bool opened = false;
        fixture.answerer.click(QStringLiteral("btnYes"));
        fixture.answerer.handle([&opened](QWidget *window) {
            opened = qobject_cast<TFormChangeAddress *>(window);
            window->close();
        });
        fixture.form->PopupMenu1Popup();
        fixture.form->ChangeAddrDevice->trigger();
        QVERIFY(opened);
    }

    // Two devices of one type on the line: a search stores the address of the one found last in
    // their catalogue record, which is the shown device's too. The shown device's own address
    // stays what its pages are of: Save writes it, Write offers it, and the pop-up's factory
    // reset and address change go there, not to the other device.
    void theShownDeviceKeepsItsAddressBesideAnotherOfItsType_data()
    {
        QTest::addColumn<bool>("serviceWindow");
        QTest::newRow("the service window's search") << true;
        QTest::newRow("a read given up after its search") << false;
    }

    void theShownDeviceKeepsItsAddressBesideAnotherOfItsType()
    {
        QFETCH(bool, serviceWindow);
        ReadFixture fixture(
            {QStringLiteral("--device"), QStringLiteral("14:1"), QStringLiteral("--device"), QStringLiteral("14:3")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        if (serviceWindow) {
            searchInServiceWindow(fixture, 2);
        } else {
            readGivenUp(fixture, 2);
            // Giving the read up closed the link; the pop-up's commands want it open.
            QCOMPARE(UsbCan.Connect(), 0);
        }
        QCOMPARE(fixture.answerer.pending(), 0);
        QCOMPARE(fixture.form->PageControl->count(), 5);
        QVERIFY(fixture.form->windowTitle().endsWith(QStringLiteral("Адрес-1")));

        QCOMPARE(fixture.savedAddress(), QByteArray("1"));

        QCOMPARE(fixture.offeredByWrite(), QStringLiteral("Торнел-А <1>"));

        fixture.answerer.click(QStringLiteral("btnYes")).click(QStringLiteral("btnOK"));
        popUp(fixture, fixture.form->DefaultSettings_Tornel_A);
        QCOMPARE(fixture.answerer.pending(), 0);
        QVERIFY(fixture.sim->waitForEvent(QStringLiteral("service-reset 1 own")));

        int presetAddress = 0;
        fixture.answerer.handle([&fixture, &presetAddress](QWidget *window) {
            auto *dialog = qobject_cast<TFormChangeAddress *>(window);
            auto *poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, window, [&fixture, &presetAddress, dialog, poll] {
                // The dialog connects first, and then presets the device's address.
                if (fixture.progress->Panel1->text() != QStringLiteral("Соединение прошло успешно"))
                    return;
                poll->stop();
                presetAddress = dialog->CSpinEdit_NewAddrDev->value();
                dialog->CSpinEdit_NewAddrDev->selectAll();
                QTest::keyClicks(dialog->CSpinEdit_NewAddrDev, QStringLiteral("9"));
                QTest::mouseClick(dialog->btnSaveAddrDev, Qt::LeftButton);
            });
            poll->start(5);
        });
        popUp(fixture, fixture.form->ChangeAddrDevice);
        QCOMPARE(presetAddress, 1);
        QVERIFY(fixture.sim->waitForEvent(QStringLiteral("service-address 1 9")));
        QVERIFY(QTest::qWaitFor([&fixture] { return fixture.readDone(); }, 20000));
        QVERIFY(fixture.form->windowTitle().endsWith(QStringLiteral("Адрес-9")));

        // Nothing went to the other device.
        fixture.sim->command(QStringLiteral("count")); // brings the frames reported so far
        const QList<DevSim::Frame> frames = fixture.sim->received();
        QVERIFY(std::none_of(frames.begin(), frames.end(), [](const DevSim::Frame &frame) {
            return frame.id >> 21 == 0x00 && (frame.id >> 5 & 0xFF) == 0x02;
        }));
        QCOMPARE(fixture.messages(),
                 QStringList({QStringLiteral("Вы уверены, что хотите восстановить заводские параметры прибора"),
                              QStringLiteral("Команда 'Установка заводских параметров (Торнел-А)' выполнена.")}));
    }

    // A device gone from the catalogue: its pages stay, and the commands that need it say why
    // they refuse; the catalogue mended, the device is taken up again.
    void aDeviceGoneFromTheCatalogueIsNamed()
    {
        ReadFixture fixture({QStringLiteral("--device"), QStringLiteral("14:1")});
        QVERIFY(fixture.sim->isReady());
        QVERIFY(fixture.read(1));
        const QByteArray catalogue = FileContent::read(fixture.cataloguePath());
        QVERIFY(FileContent::write(fixture.cataloguePath(), withoutTornelA(catalogue)));
        searchInServiceWindow(fixture, 0);
        QCOMPARE(fixture.form->PageControl->count(), 5);

        for (int i = 0; i < 4; ++i)
            fixture.answerer.click(QStringLiteral("btnOK"));
        fixture.form->actSaveFile->trigger();
        fixture.form->actWrite->trigger();
        fixture.form->PopupMenu1Popup();
        fixture.form->ChangeAddrDevice->trigger();
        fixture.form->actExportWord->trigger();
        QCOMPARE(fixture.answerer.unexpected(), 0);
        QCOMPARE(fixture.messages().size(), 4);
        for (const QString &text : fixture.messages())
            QVERIFY2(text.startsWith(Gone), qPrintable(text));

        QVERIFY(FileContent::write(fixture.cataloguePath(), catalogue));
        searchInServiceWindow(fixture, 1);
        QVERIFY(fixture.form->CurrentDevice);
        QCOMPARE(fixture.form->CurrentDevice->record<CDevice>()->device_addr, 1);
    }
};

QTEST_MAIN(CatalogueReloadTest)
#include "tst_catalogue_reload.moc"
