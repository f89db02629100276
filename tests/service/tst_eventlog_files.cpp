// The readers' text files: their bytes, the file name, and the save command's questions.

#include "EventLogUser.h"
#include "app/MessageDialog.h"
#include "platform/Cp1251.h"
#include "platform/SpinEdit.h"
#include "platform/StringGrid.h"
#include "service/ArchiveASPT.h"
#include "service/ArchiveASPT_A.h"
#include "support/FileContent.h"
#include "support/ModalAnswerer.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// Creates the form with no parent and shows it; the caller's unique_ptr deletes it when the test
// slot returns. FAddrHex "02" gives the form the address text it is shown for.
template <class Form> std::unique_ptr<Form> shownReader()
{
    auto form = std::make_unique<Form>(nullptr);
    form->FAddrHex = QStringLiteral("02");
    form->show();
    return form;
}

// Lowers this process's file size limit while it lives: writes past it fail as on a full disk.
class FileSizeLimit {
public:
    // Ignores SIGXFSZ, saves the current limits, then lowers only the soft limit to the given
    // size, so the hard limit still allows the destructor to raise it back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Without this, a write past the limit would kill the test process through the signal's
        // default action; ignored, the write fails with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores the saved limits, so only writes made while the object lives are capped.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    // Holds both the soft and hard limits as they were before lowering.
    rlimit saved_{};
};

} // namespace

// Every slot shares one temporary directory for the life of the object, so files written by
// earlier slots are still there in later ones.
class tst_EventLogFiles : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    // The chosen name's last extension is replaced, and only in the file part of the path. For
    // example, "log.tar.gz" becomes "log.tar.txt", while the dot in "u.v" is not taken as an
    // extension.
    void textFileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("extension replaced") << "/home/u/log.dat"
                                            << "/home/u/log.txt";
        QTest::newRow("none added") << "/home/u/Протокол событий АСПТ-3"
                                    << "/home/u/Протокол событий АСПТ-3.txt";
        QTest::newRow("already .txt") << "/home/u/log.txt"
                                      << "/home/u/log.txt";
        QTest::newRow("the last extension only") << "/home/u/log.tar.gz"
                                                 << "/home/u/log.tar.txt";
        QTest::newRow("a dot in a folder's name") << "/home/u.v/log"
                                                  << "/home/u.v/log.txt";
        QTest::newRow("ends with a dot") << "/home/u/log."
                                         << "/home/u/log.txt";
    }
    void textFileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        // TextFileName is called on the class, with no window, so naming needs no form state.
        QCOMPARE(EventLogWindow::TextFileName(chosen), written);
    }

    // The title line, then every row, filled or not, each cell followed by "  |  ".
    void asptFile()
    {
        const auto form = shownReader<TArchiveASPTForm>();
        // This value becomes the number at the end of the title line, as in "Последняя запись № -
        // 301".
        form->Edit_TotalLog->setText(QStringLiteral("301"));
        // Row 0 of the grid is the header, so the record goes into row 1, one cell per column.
        const QStringList record{"1", "-2", "7", "24:00:00", "logger_event_sl_BREAKAGE", "ШС №3"};
        for (int column = 0; column < 6; ++column)
            form->StringGrid1->SetCell(column, 1, record[column]);
        const QString path = dir.filePath(QStringLiteral("aspt.txt"));
        form->SaveGridToFile(form->StringGrid1, path);

        // The АСПТ file has no padding: each cell is written as is and followed by "  |  ", so an
        // empty cell leaves "  |    |  ". Each line ends with CRLF.
        QString expected =
            QStringLiteral("Последняя запись № - 301\r\n"
                           "№ записи  |  № события  |  № запуска прибора  |  время со старта  |  "
                           "событие  |  источник  |  \r\n"
                           "1  |  -2  |  7  |  24:00:00  |  logger_event_sl_BREAKAGE  |  ШС №3  |  \r\n");
        // The grid keeps all 2000 record rows whether filled or not, and each row's number is in
        // column 0. With the title and header lines that makes 2002 lines.
        for (int row = 2; row <= 2000; ++row)
            expected += QString::number(row) + QStringLiteral("  |    |    |    |    |    |  \r\n");
        // The bytes are compared, not text, so the file must be encoded in Windows-1251.
        QCOMPARE(FileContent::read(path), Cp1251::encode(expected));
    }

    // Every cell padded to its column's widest cell, in characters, header row included.
    void asptAFileOnASmallGrid()
    {
        // The form serves only for its SaveGridToFile. The grid saved is a separate 8-column,
        // 3-row grid.
        const auto form = shownReader<TArchiveASPT_AForm>();
        StringGrid grid;
        grid.setSize(8, 3);
        const QList<QStringList> rows{
            {"№ записи", "событие", "№ зоны", "№ узла", "источник", "№ помещения", "дата", "время"},
            {"1", "Неисправность(Неудачный запуск)", "3", "4", "Вход ", "5", "05.03.10", "09:07:02"},
            {"2", "Пуск", "", "", "Плата", "", "", ""}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 8; ++column)
                grid.SetCell(column, row, rows[row][column]);
        const QString path = dir.filePath(QStringLiteral("aspt_a.txt"));
        // Cells are padded to the widest cell of their column. For example, column 1's widest cell
        // is "Неисправность(Неудачный запуск)" at 31 characters, so "событие" (7) gets 24 spaces.
        // "Вход " keeps its trailing space and is padded from 5 to 8, the width of "источник".
        // There is no title line here.
        form->SaveGridToFile(&grid, path);
        const QString expected = QStringLiteral("№ записи  |  событие                          |  № зоны  |  № узла  | "
                                                " источник  |  № помещения  |  дата      |  время     |  \r\n"
                                                "1         |  Неисправность(Неудачный запуск)  |  3       |  4       | "
                                                " Вход      |  5            |  05.03.10  |  09:07:02  |  \r\n"
                                                "2         |  Пуск                             |          |          | "
                                                " Плата     |               |            |            |  \r\n");
        QCOMPARE(FileContent::read(path), Cp1251::encode(expected));
    }

    void asptAFileHasEveryRow()
    {
        const auto form = shownReader<TArchiveASPT_AForm>();
        const QString path = dir.filePath(QStringLiteral("rows.txt"));
        form->SaveGridToFile(form->StringGrid1, path);
        // The file ends with a newline, so splitting on '\n' leaves one empty piece after the last
        // line.
        const QList<QByteArray> lines = FileContent::read(path).split('\n');
        // The window's grid has 1025 rows, a header plus 1024 records, and the split adds one
        // empty piece.
        QCOMPARE(lines.size(), 1025 + 1); // the last line ends too
        QCOMPARE(
            lines[1024],
            Cp1251::encode(QStringLiteral(
                "1024      |           |          |          |            |               |        |         |  \r")));
    }

    // The save command proposes the caption, writes the name chosen with ".txt", asks nothing
    // for a new file, and ends with its button up.
    void savesUnderTheNameChosen()
    {
        // The answerer handles the modal windows in the order they open. Here only the file dialog
        // opens: it is given "log.dat", and the name the dialog proposed is stored.
        const auto form = shownReader<TArchiveASPTForm>();
        ModalAnswerer answerer;
        QString proposed;
        answerer.handle(ChooseFile(dir.filePath(QStringLiteral("log.dat")), &proposed));
        // The click runs the whole save, modal windows included, before it returns.
        form->sbSaveAddrMod->click();
        QCOMPARE(proposed, QStringLiteral("Протокол событий АСПТ-3"));
        // A fresh form's total field is empty, so the title line ends right after "№ - ".
        QVERIFY(FileContent::read(dir.filePath(QStringLiteral("log.txt")))
                    .startsWith(Cp1251::encode(QStringLiteral("Последняя запись № - \r\n№ записи"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("log.dat"))));
        // No "log.txt" existed, so no replace question was asked.
        QCOMPARE(answerer.windows().size(), 1);
        QCOMPARE(answerer.unexpected(), 0);
        QVERIFY(!form->sbSaveAddrMod->isChecked());
    }

    void aCancelledDialogWritesNothing()
    {
        const auto form = shownReader<TArchiveASPT_AForm>();
        ModalAnswerer answerer;
        // Closing the file dialog without choosing a file must cancel the save.
        answerer.close();
        form->sbSaveAddrMod->click();
        QCOMPARE(answerer.windows().size(), 1);
        // The directory already holds other slots' files, so only names containing "АСПТ" are
        // checked, since that text is in the proposed caption.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("АСПТ")), QStringList());
        QVERIFY(!form->sbSaveAddrMod->isChecked());
    }

    // Only Yes replaces a file: No and the close box keep it.
    void replacingAFile_data()
    {
        // "answer" is the object name of the button to click in the question; an empty answer
        // closes it by its close box instead.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Yes") << "btnYes" << true;
        QTest::newRow("No") << "btnNo" << false;
        QTest::newRow("close box") << "" << false;
    }
    void replacingAFile()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        const QString path = dir.filePath(QStringLiteral("old.txt"));
        FileContent::write(path, "old content");
        const auto form = shownReader<TArchiveASPT_AForm>();
        ModalAnswerer answerer;
        // The chosen "old.log" is saved as "old.txt", which already exists, so a second window
        // asks before replacing it.
        answerer.handle(ChooseFile(dir.filePath(QStringLiteral("old.log"))));
        if (answer.isEmpty())
            answerer.close();
        else
            answerer.click(answer);
        form->sbSaveAddrMod->click();
        QCOMPARE(answerer.windows().size(), 2);
        const ModalAnswerer::Window &question = answerer.windows()[1];
        QCOMPARE(question.text, QStringLiteral("Заменить файл '") + path + QLatin1Char('\''));
        QCOMPARE(question.kind, int(dkConfirmation));
        QCOMPARE(question.buttons, quint16(dbYes | dbNo));
        // The comparison is true when the old content is kept, so it must be the opposite of
        // "replaced".
        QCOMPARE(FileContent::read(path) == "old content", !replaced);
        QCOMPARE(answerer.unexpected(), 0);
        QVERIFY(!form->sbSaveAddrMod->isChecked());
    }

    // A file that cannot be written: the reason is shown, an old file stays whole, the button
    // comes up.
    void aFileThatCannotBeWritten()
    {
        const QString path = dir.filePath(QStringLiteral("full.txt"));
        FileContent::write(path, "old content");
        const auto form = shownReader<TArchiveASPTForm>();
        ModalAnswerer answerer;
        // Three windows are expected: the file dialog, the replace question answered Yes, and the
        // error message, which is closed.
        answerer.handle(ChooseFile(path));
        answerer.click(QStringLiteral("btnYes"));
        answerer.close();
        {
            // The limit is lifted when this block ends, before the checks and any later slots run.
            // The save needs far more than 4096 bytes, so its write fails.
            const FileSizeLimit disk(4096); // the file takes some 50 kB
            form->sbSaveAddrMod->click();
        }
        QCOMPARE(answerer.windows().size(), 3);
        // The message is printed if the check fails, to show what the error window said.
        QVERIFY2(answerer.windows()[2].text.contains(path), qPrintable(answerer.windows()[2].text));
        // Even after the replace was confirmed, a failed write must leave the earlier bytes in
        // place.
        QCOMPARE(FileContent::read(path), QByteArray("old content"));
        QVERIFY(!form->sbSaveAddrMod->isChecked());
        QCOMPARE(answerer.unexpected(), 0);
    }
};

// QTEST_MAIN supplies main() and runs each slot; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(tst_EventLogFiles)
#include "tst_eventlog_files.moc"
