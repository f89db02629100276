// The monitor's grid rows: numbering, batches, texts as written or edited, clearing, and the
// text file they are saved as.

#include "link/PaketGridModel.h"
#include "link/SaveGridToTextFile.h"
#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "support/FileContent.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 01:02:03
constexpr uint32_t SomeTime = 3723;

// A received frame at SomeTime with identifier bytes b0 FF 01 03 and eight data bytes: `first`,
// six zeros, then EE.
PaketRow received(uint8_t b0, uint8_t first = 0)
{
    return {SomeTime, {b0, 0xFF, 0x01, 0x03}, {first, 0, 0, 0, 0, 0, 0, 0xEE}, 8, PaketRow::Received};
}

// A sent frame with data bytes FF AB and zeros; `length` decides how many of them count, and the
// written text passed to append decides what is shown.
PaketRow sent(uint8_t b0, int length, PaketRow::Kind kind = PaketRow::Sent)
{
    return {SomeTime, {b0, 0xFF, 0x04, 0x00}, {0xFF, 0xAB, 0, 0, 0, 0, 0, 0}, uint8_t(length), kind};
}

// Collects the display text of every column in one row, in column order.
QStringList rowTexts(const PaketGridModel &grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid.columnCount(); ++column)
        texts << grid.data(grid.index(row, column)).toString();
    return texts;
}

} // namespace

class PaketGridTest : public QObject {
    Q_OBJECT
private slots:
    void titlesAndColumns()
    {
        PaketGridModel grid;
        QCOMPARE(grid.columnCount(), 5);
        QStringList titles;
        for (int column = 0; column < 5; ++column)
            titles << grid.headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"Номер", "Время", "ID", "Data", "Действие"}));
        // The grid starts with its one empty row.
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(rowTexts(grid, 0), QStringList({"", "", "", "", ""}));
    }

    void rowsShowTheirFrames()
    {
        PaketGridModel grid;
        grid.append(received(0x10, 0x05), QString());
        grid.append(sent(0x85, 2), QStringLiteral("85FF0400FFAB"));
        grid.append(sent(0x85, 0, PaketRow::Failed), QStringLiteral("85FF0400"));
        grid.appendTexts(QStringLiteral("t"), QStringLiteral("i"), QStringLiteral("d"), QStringLiteral("a"));
        // Appended rows are only held until publish, which moves them into the shown rows; without
        // it the row count would still be 1.
        grid.publish();
        QCOMPARE(grid.rowCount(), 5);
        // The first data byte 05 leads the data text, and the action text carries two leading
        // spaces.
        QCOMPARE(rowTexts(grid, 0), QStringList({"1", "01:02:03", "10FF0103", "05000000000000EE", "  (Получен)"}));
        // The ID column takes the first eight characters of the written text and the Data column
        // takes the rest.
        QCOMPARE(rowTexts(grid, 1), QStringList({"2", "01:02:03", "85FF0400", "FFAB", "  (Отправлен)"}));
        // A written text of eight characters leaves the Data column empty, as the zero length also
        // says.
        QCOMPARE(rowTexts(grid, 2), QStringList({"3", "01:02:03", "85FF0400", "", "  (Ошибка)"}));
        // The texts fill the columns after the number, and the row is numbered in turn like a
        // frame row.
        QCOMPARE(rowTexts(grid, 3), QStringList({"4", "t", "i", "d", "a"}));
        QCOMPARE(rowTexts(grid, 4), QStringList({"", "", "", "", ""}));
    }

    // A sent row shows its frame text exactly as the caller wrote it.
    void sentRowKeepsTheWrittenText_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("data");
        QTest::newRow("as the program writes it") << "85FF0400FFAB" << 2 << "85FF0400"
                                                  << "FFAB";
        QTest::newRow("lower case") << "85ff0400ffab" << 2 << "85ff0400"
                                    << "ffab";
        // The written text is split after its eighth character and not by length: twenty data
        // characters show in full even though the length is 8.
        QTest::newRow("ten data bytes") << "85FF0400FFAB000000000000FFEE" << 8 << "85FF0400"
                                        << "FFAB000000000000FFEE";
    }
    void sentRowKeepsTheWrittenText()
    {
        QFETCH(QString, written);
        QFETCH(int, length);
        QFETCH(QString, id);
        QFETCH(QString, data);
        PaketGridModel grid;
        grid.append(sent(0x85, length), written);
        grid.publish();
        QCOMPARE(grid.data(grid.index(0, 2)).toString(), id);
        QCOMPARE(grid.data(grid.index(0, 3)).toString(), data);
    }

    // A row written as four texts shows those alone: a text not given is an empty cell, not a
    // digit of the empty frame that stands for the row.
    void textRowShowsOnlyItsTexts()
    {
        PaketGridModel grid;
        // A null QString gives an empty cell, and the row still gets its number.
        grid.appendTexts(QStringLiteral("10:00:00"), QString(), QStringLiteral("d"), QString());
        grid.publish();
        QCOMPARE(rowTexts(grid, 0), QStringList({"1", "10:00:00", "", "d", ""}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        SaveGridToTextFile(path, grid);
        // In the file, each cell is followed by "|" and each row ends with CR LF, empty cells
        // included.
        QVERIFY(FileContent::read(path).contains("\r\n1|10:00:00||d||\r\n"));
    }

    // Frames the adapter lost are a row of their own between the frames: no identifier and no
    // data bytes, the count where a frame's identifier is and spanning its data, saved so.
    void lostFramesRow()
    {
        PaketGridModel grid;
        grid.append(received(0x10, 0x05), QString());
        // A lost-frames row counts as a row of its own, so the received frame after the two lost
        // rows is numbered 4.
        grid.append(PaketRow::lost(SomeTime, 514288), QString());
        grid.append(PaketRow::lost(SomeTime, UINT32_MAX), QString());
        grid.append(received(0x11), QString());
        grid.publish();
        const QString action = QStringLiteral("  (Переполнен буфер приёма адаптера)");
        QCOMPARE(rowTexts(grid, 1), QStringList({"2", "01:02:03", "Потеряно кадров: 514288", "", action}));
        // The count prints as unsigned, so UINT32_MAX shows as 4294967295.
        QCOMPARE(rowTexts(grid, 2), QStringList({"3", "01:02:03", "Потеряно кадров: 4294967295", "", action}));
        // The span is given as columns by rows: the count cell covers the ID and Data columns of
        // one row.
        QCOMPARE(grid.span(grid.index(1, 2)), QSize(2, 1));
        // The other cells of the lost row, the frame rows and the empty row each cover one cell.
        for (const QModelIndex &single : {grid.index(0, 2), grid.index(1, 1), grid.index(1, 3), grid.index(4, 2)})
            QCOMPARE(grid.span(single), QSize(1, 1));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        SaveGridToTextFile(path, grid);
        // In the file the lost row still has its empty Data cell between two separators, so every
        // row keeps five cells.
        QCOMPARE(FileContent::read(path),
                 Cp1251::encode(QStringLiteral("Номер|Время|ID|Data|Действие|\r\n"
                                               "1|01:02:03|10FF0103|05000000000000EE|  (Получен)|\r\n"
                                               "2|01:02:03|Потеряно кадров: 514288||%1|\r\n"
                                               "3|01:02:03|Потеряно кадров: 4294967295||%1|\r\n"
                                               "4|01:02:03|11FF0103|00000000000000EE|  (Получен)|\r\n"
                                               "|||||\r\n")
                                    .arg(action)));
    }

    // Rows taken inside a wait show when events run: one insert for the batch.
    void rowsArriveInBatches()
    {
        PaketGridModel grid;
        // The signal spies count inserts and publishes while the appends are taken and then
        // published.
        QSignalSpy inserts(&grid, &QAbstractItemModel::rowsInserted);
        QSignalSpy published(&grid, &PaketGridModel::published);
        for (int i = 0; i < 1000; ++i)
            grid.append(received(uint8_t(i)), QString());
        // All 1000 frames are held, and the grid shows only its empty row until events run.
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.heldRows(), 1000);
        // QTRY_COMPARE runs the event loop, and that is where the held rows get published.
        QTRY_COMPARE(grid.rowCount(), 1001);
        QCOMPARE(inserts.count(), 1);
        // One insert covers rows 0 to 999, placed before the empty row, which moves to row 1000.
        QCOMPARE(inserts.first().at(1).toInt(), 0);
        QCOMPARE(inserts.first().at(2).toInt(), 999);
        QCOMPARE(published.count(), 1);
        QCOMPARE(grid.data(grid.index(999, 0)).toString(), QStringLiteral("1000"));
    }

    // Numbers are positions: the first frame after start or after clearing is number 1.
    void numberingAfterClear_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // Each row gives the number of frames before clearing and after clearing; 0 after shows
        // that clearing leaves only the empty row.
        QTest::newRow("nothing before") << 0 << 2;
        QTest::newRow("rows before") << 3 << 2;
        QTest::newRow("nothing after") << 5 << 0;
    }
    void numberingAfterClear()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        PaketGridModel grid;
        for (int i = 0; i < before; ++i)
            grid.append(received(0x10), QString());
        grid.publish();
        // With no frames before, row 0 is the empty row; either way clearing has to drop the
        // edited text too.
        grid.setData(grid.index(0, 1), QStringLiteral("edited"));
        grid.clear();
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(rowTexts(grid, 0), QStringList({"", "", "", "", ""}));
        for (int i = 0; i < after; ++i)
            grid.append(received(0x20), QString());
        grid.publish();
        // The rows after clearing are numbered from 1 again, and the empty row follows them.
        QCOMPARE(grid.rowCount(), after + 1);
        for (int i = 0; i < after; ++i)
            QCOMPARE(rowTexts(grid, i).mid(0, 3), QStringList({QString::number(i + 1), "01:02:03", "20FF0103"}));
        QCOMPARE(rowTexts(grid, after), QStringList({"", "", "", "", ""}));
    }

    void clearingGivesTheMemoryBack()
    {
        PaketGridModel grid;
        for (int i = 0; i < 200000; ++i)
            grid.append(received(uint8_t(i)), i % 1000 ? QString() : QStringLiteral("10ff0103"));
        grid.publish();
        QVERIFY(grid.capacity() >= 200000);
        grid.clear();
        QCOMPARE(grid.heldRows(), 0);
        // A capacity of 0 shows that clearing releases the storage and does not only empty it.
        QCOMPARE(grid.capacity(), 0);
    }

    // Cells stay editable, but for the number column; what is typed into the empty row gives
    // way to the frame that fills it.
    void editedCells()
    {
        PaketGridModel grid;
        grid.append(received(0x10), QString());
        grid.publish();
        // Only the number column refuses edits; setData on it returns false.
        QVERIFY(!(grid.flags(grid.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!grid.setData(grid.index(0, 0), QStringLiteral("x")));
        QVERIFY(grid.setData(grid.index(0, 4), QStringLiteral("мой")));
        // Row 1 is the empty row; text typed into it stays there until a frame takes its place.
        QVERIFY(grid.setData(grid.index(1, 1), QStringLiteral("пусто")));
        QCOMPARE(rowTexts(grid, 0), QStringList({"1", "01:02:03", "10FF0103", "00000000000000EE", "мой"}));
        QCOMPARE(grid.data(grid.index(1, 1)).toString(), QStringLiteral("пусто"));
        grid.append(received(0x11), QString());
        // Appending only holds the frame, so the typed text still shows until publish.
        QCOMPARE(grid.data(grid.index(1, 1)).toString(), QStringLiteral("пусто"));
        grid.publish();
        // Once published, the frame's own texts replace what was typed into the empty row.
        QCOMPARE(rowTexts(grid, 1), QStringList({"2", "01:02:03", "11FF0103", "00000000000000EE", "  (Получен)"}));
        // An edit to a row that is already shown survives later publishes.
        QCOMPARE(rowTexts(grid, 0).last(), QStringLiteral("мой"));
    }

    void savedFileBytes()
    {
        PaketGridModel grid;
        grid.append(received(0x10, 0x05), QString());
        // The lower-case written text goes into the file unchanged, split into ID and Data.
        grid.append(sent(0x85, 2), QStringLiteral("85ff0400ffab"));
        grid.append(sent(0x85, 0, PaketRow::Failed), QStringLiteral("85FF0400"));
        grid.publish();
        // A character Windows-1251 lacks is written as "?"; the save goes on.
        grid.setData(grid.index(2, 4), QStringLiteral("нет ✓"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        SaveGridToTextFile(path, grid);
        const QByteArray expected =
            Cp1251::encode(QStringLiteral("Номер|Время|ID|Data|Действие|\r\n"
                                          "1|01:02:03|10FF0103|05000000000000EE|  (Получен)|\r\n"
                                          "2|01:02:03|85ff0400|ffab|  (Отправлен)|\r\n"
                                          "3|01:02:03|85FF0400||нет ?|\r\n"
                                          "|||||\r\n"));
        // Expects Windows-1251 bytes, with the title row first and the empty row last.
        QCOMPARE(FileContent::read(path), expected);
        // Checks raw bytes as well, so a change in how the file is encoded shows even if
        // Cp1251::encode changed along with it.
        QVERIFY(FileContent::read(path).startsWith("\xCD\xEE\xEC\xE5\xF0|"));
    }

    void emptyGridSavesTitlesAndTheEmptyRow()
    {
        PaketGridModel grid;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty.txt"));
        SaveGridToTextFile(path, grid);
        // An empty grid still writes its titles and the one empty row.
        QCOMPARE(FileContent::read(path), Cp1251::encode(QStringLiteral("Номер|Время|ID|Data|Действие|\r\n|||||\r\n")));
    }

    // A capture too large for one chunk comes out whole, in order.
    void largeCaptureIsWrittenWhole()
    {
        PaketGridModel grid;
        // Sixty thousand rows give a text larger than one chunk; the second data byte is i >> 8,
        // so the rows differ past 256.
        constexpr int Rows = 60000;
        for (int i = 0; i < Rows; ++i)
            grid.append(received(uint8_t(i), uint8_t(i >> 8)), QString());
        grid.publish();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.txt"));
        SaveGridToTextFile(path, grid);
        const QList<QByteArray> lines = FileContent::read(path).split('\n');
        QCOMPARE(lines.size(), Rows + 3); // titles, rows, the empty row, and after its CR LF nothing
        QCOMPARE(lines[Rows], QByteArray("60000|01:02:03|5FFF0103|EA000000000000EE|") +
                                  Cp1251::encode(QStringLiteral("  (Получен)|\r")));
        QCOMPARE(lines.last(), QByteArray());
    }

    void unwritableTargetRaisesAndStays()
    {
        PaketGridModel grid;
        grid.append(received(0x10), QString());
        grid.publish();
        QTemporaryDir dir;
        // A folder with the target's name makes the write fail.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.txt")));
        const QString path = dir.filePath(QStringLiteral("taken.txt"));
        QVERIFY_THROWS_EXCEPTION(EWriteError, SaveGridToTextFile(path, grid));
        QVERIFY(QFileInfo(path).isDir());
        // After the failure the folder is still there and nothing else was left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"taken.txt"});
    }

    // The text is built before any file is made, so a program killed while building leaves
    // nothing behind: the grid looks at the folder each time the save asks it for a title.
    void noFileWhileTheTextIsBuilt()
    {
        // Overrides headerData to list the folder each time the save reads a title; Hidden counts
        // dot-named files too.
        struct WatchedGrid : PaketGridModel {
            QDir folder;
            mutable QStringList seen;
            QVariant headerData(int section, Qt::Orientation orientation, int role) const override
            {
                seen += folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
                return PaketGridModel::headerData(section, orientation, role);
            }
        } grid;
        grid.append(received(0x10), QString());
        grid.publish();
        QTemporaryDir dir;
        // The folder is set only after the frames are published, so only the save's own calls to
        // headerData record anything.
        grid.folder.setPath(dir.path());
        SaveGridToTextFile(dir.filePath(QStringLiteral("log.txt")), grid);
        QCOMPARE(grid.seen, QStringList());
        // Afterwards the folder holds the saved file alone.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"log.txt"});
    }
};

QTEST_GUILESS_MAIN(PaketGridTest)
#include "tst_PaketGrid.moc"
