// "Считать протокол событий" of the service window, end to end on the simulated line: the
// reader of the chosen panel reads its log while the window's search timer drains and empties
// the exchange log behind it, saves it as Windows-1251 text and is freed when closed. A panel
// given a new address in the window keeps its log there.

#include "EventLogFrames.h"
#include "EventLogUser.h"
#include "ServiceFixture.h"
#include "platform/Cp1251.h"
#include "service/ArchiveASPT.h"
#include "service/ArchiveASPT_A.h"
#include "support/FileContent.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The sample catalogue's panels at 6 and 9, logs seeded with their addresses.
const QStringList Panels = {"--play", "Торнел-АСПТ:6", "--play", "Торнел-АСПТ-А:9"};

} // namespace

class tst_EventLogService : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    void readsTheChosenPanel_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("movedTo");
        QTest::newRow("АСПТ") << 6 << "Протокол событий АСПТ-6" << 40 << 0;
        QTest::newRow("АСПТ-А") << 9 << "Протокол событий АСПТ-А-9" << 40 << 0;
        QTest::newRow("АСПТ moved to 12") << 6 << "Протокол событий АСПТ-12" << 10 << 12;
        QTest::newRow("АСПТ-А moved to 3") << 9 << "Протокол событий АСПТ-А-3" << 10 << 3;
    }
    void readsTheChosenPanel()
    {
        QFETCH(int, address);
        QFETCH(QString, caption);
        QFETCH(int, records);
        QFETCH(int, movedTo);
        ServiceFixture fixture(Panels);
        QVERIFY(fixture.sim->isReady());
        const auto window = fixture.openChoosing(2, address);
        QVERIFY(window);
        // The log was seeded with the panel's first address and goes with the panel.
        const uint32_t seed = uint32_t(address);
        if (movedTo != 0) {
            window->CSpinEdit_NewAddrDev->setValue(movedTo);
            window->btnSaveAddrDev->click();
            QVERIFY(QTest::qWaitFor([&] { return ServiceFixture::choose(*window, movedTo); }, 10000));
            address = movedTo;
        }
        QVERIFY(window->btnArchive->isEnabled());

        QPointer<EventLogWindow> reader;
        QString shownCaption;
        int emptied = 0;
        const QString fileName = QStringLiteral("panel%1").arg(address);
        useReader(fixture.answerer, reader, dir.path(), fileName, [&](EventLogWindow *opened) {
            shownCaption = opened->windowTitle();
            if (auto *aspt = qobject_cast<TArchiveASPTForm *>(opened))
                aspt->CSpinEdit_LogEnd->setValue(records);
            else if (auto *asptA = qobject_cast<TArchiveASPT_AForm *>(opened))
                asptA->CSpinEdit_LogCount->setValue(records);
            // The search timer's ticks run behind the modal reader; each ends by emptying the log.
            connect(window->TimerFindCanDevices, &Timer::timeout, opened, [&] { ++emptied; });
        });
        window->btnArchive->click();

        QCOMPARE(shownCaption, caption);
        QVERIFY(reader.isNull());
        QVERIFY(emptied > 0);
        QVERIFY(window->isVisible());
        const QByteArray saved = FileContent::read(dir.filePath(fileName + QStringLiteral(".txt")));
        for (int n = 1; n <= records; ++n) {
            // Every record is in the file, in its row.
            const QString cell =
                caption.contains(QStringLiteral("АСПТ-А"))
                    ? TArchiveASPT_AForm::DateCells(
                          paket(EventLogRecords::asptAReplies(seed, address - 1, n - 1)[1]))[0]
                    : TArchiveASPTForm::NumberText(paket(EventLogRecords::asptReplies(seed, address - 1, n - 1)[2]));
            QVERIFY2(saved.contains(Cp1251::encode(QStringLiteral("  |  ") + cell + QStringLiteral("  |  "))),
                     qPrintable(QStringLiteral("%1: %2").arg(n).arg(cell)));
        }
        QCOMPARE(fixture.answerer.unexpected(), 0);
    }
};

QTEST_MAIN(tst_EventLogService)
#include "tst_eventlog_service.moc"
