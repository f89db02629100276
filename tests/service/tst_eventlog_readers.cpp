// The service window's way into the readers: which models have one, and each reader opened
// for a panel found on the simulated line, read and saved as a user does, then freed.

#include "EventLogLine.h"
#include "EventLogUser.h"
#include "platform/Cp1251.h"
#include "service/ArchiveASPT.h"
#include "service/ArchiveASPT_A.h"
#include "service/EventLogReaders.h"
#include "support/FileContent.h"

#include <QTemporaryDir>

// Every slot shares one temporary directory; each read saves under a name built from its address,
// so files do not clash.
class tst_EventLogReaders : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    // HasEventLogReader compares the whole model name, case included. A trailing space or lower
    // case gives no reader, and "Торнел-А" has none.
    void modelsWithAReader_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("hasReader");
        QTest::newRow("АСПТ") << "Торнел-АСПТ" << true;
        QTest::newRow("АСПТ-А") << "Торнел-АСПТ-А" << true;
        QTest::newRow("А") << "Торнел-А" << false;
        QTest::newRow("name compared whole") << "Торнел-АСПТ " << false;
        QTest::newRow("case kept") << "торнел-аспт" << false;
    }
    void modelsWithAReader()
    {
        QFETCH(QString, model);
        QFETCH(bool, hasReader);
        QCOMPARE(HasEventLogReader(model), hasReader);
    }

    // Panels of the sample catalogue, played by name: each model's reader for its panel.
    void readsAndSavesEachPanel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QByteArray>("firstLine");
        QTest::addColumn<int>("lines");
        QTest::newRow("АСПТ") << "Торнел-АСПТ" << 6 << "Протокол событий АСПТ-6"
                              << Cp1251::encode(QStringLiteral("Последняя запись № - 500")) << 2002;
        QTest::newRow("АСПТ-А") << "Торнел-АСПТ-А" << 9 << "Протокол событий АСПТ-А-9"
                                << Cp1251::encode(QStringLiteral("№ записи  |  событие")) << 1025;
    }
    void readsAndSavesEachPanel()
    {
        QFETCH(QString, model);
        QFETCH(int, address);
        QFETCH(QString, caption);
        QFETCH(QByteArray, firstLine);
        QFETCH(int, lines);
        const bool asptA = model == QStringLiteral("Торнел-АСПТ-А");
        // The simulator is given the bus address, one less than the address in the caption, and
        // plays the catalogue's model at that address.
        EventLogLine line(address - 1, asptA,
                          {QStringLiteral("--catalogue"),
                           QStringLiteral(TORNEL_SOURCE_DIR "/resources/catalogue/devices.xml"),
                           QStringLiteral("--play"), model + QLatin1Char(':') + QString::number(address)});
        QVERIFY(line.isReady());
        ModalAnswerer answerer;
        QPointer<EventLogWindow> reader;
        QString shownCaption;
        const QString fileName = QStringLiteral("log%1").arg(address);
        // When the reader opens, the callback records its caption and limits the read to 3
        // records. АСПТ uses the end of its range and АСПТ-А its record count.
        useReader(answerer, reader, dir.path(), fileName, [&](EventLogWindow *window) {
            shownCaption = window->windowTitle();
            if (auto *aspt = qobject_cast<TArchiveASPTForm *>(window))
                aspt->CSpinEdit_LogEnd->setValue(3);
            else if (auto *asptA = qobject_cast<TArchiveASPT_AForm *>(window))
                asptA->CSpinEdit_LogCount->setValue(3);
        });
        QWidget owner;
        // The reader is opened with the bus address as two uppercase hex digits. For example,
        // address 9 gives 8, formatted as "08".
        OpenEventLogReader(&owner, model, QStringLiteral("%1").arg(address - 1, 2, 16, QLatin1Char('0')).toUpper());
        QCOMPARE(shownCaption, caption);
        // The QPointer becomes null once the window is deleted, so this proves the reader is freed
        // after closing.
        QVERIFY(reader.isNull()); // freed once closed
        QCOMPARE(answerer.unexpected(), 0);
        // mid(0, 1) takes at most the first request, which must be for record 0.
        QCOMPARE(line.recordRequests().mid(0, 1), QList<int>{0});
        const QByteArray saved = FileContent::read(dir.filePath(fileName + QStringLiteral(".txt")));
        const QList<QByteArray> savedLines = saved.split('\n');
        // The whole grid is saved even though only 3 records were read. АСПТ gives 2002 lines
        // (title, header and 2000 rows), АСПТ-А 1025 (header and 1024 rows). The split adds one
        // empty piece, hence the minus one.
        QCOMPARE(savedLines.size() - 1, lines);
        QVERIFY2(savedLines[0].startsWith(firstLine), savedLines[0].constData());
        // Record 3 of the panel's log, seeded with its address, is in the file.
        const uint32_t seed = uint32_t(address);
        // The reply for record index 2 is rebuilt from the same seed and decoded the way the
        // reader does: АСПТ-А's second reply gives the date cell, АСПТ's third gives the number
        // text. The separators on both sides make the whole cell match.
        const QString cell =
            asptA ? TArchiveASPT_AForm::DateCells(paket(EventLogRecords::asptAReplies(seed, address - 1, 2)[1]))[0]
                  : TArchiveASPTForm::NumberText(paket(EventLogRecords::asptReplies(seed, address - 1, 2)[2]));
        QVERIFY2(saved.contains(Cp1251::encode(QStringLiteral("  |  ") + cell + QStringLiteral("  |  "))),
                 qPrintable(cell));
    }

    void aModelWithoutAReaderOpensNothing()
    {
        ModalAnswerer answerer;
        OpenEventLogReader(nullptr, QStringLiteral("Торнел-А"), QStringLiteral("00"));
        // The short wait lets any window the call queued appear before checking that none did.
        QTest::qWait(20);
        QVERIFY(answerer.windows().isEmpty());
    }
};

QTEST_MAIN(tst_EventLogReaders)
#include "tst_eventlog_readers.moc"
