// The service window over a simulated line: the list and its sorts, the versions, the controls
// each model gets, opening and closing with the link open or closed.

#include "ServiceFixture.h"
#include "app/MessageDialog.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

const QStringList FourDevices = {"--play-all", "--play", "Торнел-А:9"};

} // namespace

class ServiceWindowTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheLineAndSorts()
    {
        ServiceFixture fixture(FourDevices);
        QVERIFY(fixture.sim->isReady());
        QVERIFY(!UsbCan.Connected);
        auto window = fixture.serviceWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Сервис"));
        QCOMPARE(window->StatusText(0), QStringLiteral("Всего приборов - 0"));
        QVERIFY(fixture.openWithDevices(*window, 4));
        QVERIFY(UsbCan.Connected);
        QCOMPARE(window->StatusText(0), QStringLiteral("Всего приборов - 4"));
        QVERIFY(window->StatusText(1).startsWith(QStringLiteral("Получено пакетов №")));
        QCOMPARE(window->RadioGroup1ItemIndex(), -1);

        window->SetRadioGroup1ItemIndex(1);
        QCOMPARE(ServiceFixture::entries(*window),
                 QStringList({"Торнел-А <1>", "Торнел-АСПТ <2>", "Торнел-АСПТ-А <3>", "Торнел-А <9>"}));
        window->SetRadioGroup1ItemIndex(0);
        QCOMPARE(ServiceFixture::entries(*window),
                 QStringList({"Торнел-А <1>", "Торнел-А <9>", "Торнел-АСПТ <2>", "Торнел-АСПТ-А <3>"}));

        QVERIFY(ServiceFixture::choose(*window, 9));
        window->btnClose->click();
        QVERIFY(!window->isVisible());
        QVERIFY(!window->TimerFindCanDevices->enabled());
        QVERIFY(!UsbCan.Connected); // the window opened the link, so it closes it
        QCOMPARE(fixture.answerer.windows().size(), 0);
    }
};

QTEST_MAIN(ServiceWindowTest)
#include "tst_service_window.moc"
