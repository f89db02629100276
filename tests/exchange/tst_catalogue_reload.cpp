// A configuration on screen through the catalogue reloads other windows make: the service
// window's search reloads devices.xml, which frees the node the pages were built for.

#include "ReadFixture.h"
#include "catalogue/ConfigForm.h"
#include "service/ChengeAddresDeviceForm.h"
#include "service/FormChangeAddress.h"
#include "support/FileChoice.h"
#include "support/FileContent.h"

namespace {

const QString Gone = QStringLiteral("Прибора «Торнел-А» версии 3.1 больше нет в файле параметров devices.xml");

// Opens "Сервис" as the user does and closes it once its search has reloaded the catalogue
// and `listed` entries show.
void searchInServiceWindow(ReadFixture &fixture, int listed)
{
    fixture.answerer.handle([listed](QWidget *window) {
        auto *service = qobject_cast<TChengeAddresDeviceForm *>(window);
        auto *poll = new QTimer(window);
        QObject::connect(poll, &QTimer::timeout, window, [service, poll, listed] {
            if (service->tvDevice->Items()->topCount() < listed)
                return;
            poll->stop();
            service->btnClose->click();
        });
        poll->start(20);
    });
    fixture.form->actChangeAddrDev->trigger();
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

        // The pop-up's address change opens its dialog for the device.
        bool opened = false;
        fixture.answerer.handle([&opened](QWidget *window) {
            opened = qobject_cast<TFormChangeAddress *>(window);
            window->close();
        });
        fixture.form->PopupMenu1Popup();
        fixture.form->ChangeAddrDevice->trigger();
        QVERIFY(opened);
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
