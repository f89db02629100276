#include "platform/WholeFile.h"
#include "support/FileContent.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Files of this process may grow no larger than `bytes` while it lives: a write beyond fails
// as on a full disk (root, who runs CI, ignores permissions but not this limit).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }

private:
    rlimit saved_{};
    void (*signal_)(int) = nullptr;
};

} // namespace

// Saving a file whole: in chunks or at once, what the replaced file keeps, what is refused,
// what is cleaned up.
class WholeFileTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QFile> lock; // a file a save in progress holds

    QString path(const QString &name) const { return folder->filePath(name); }

    static void make(const QString &file, const QByteArray &content, mode_t mode = 0644)
    {
        QVERIFY(FileContent::write(file, content));
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode), 0);
    }

    static mode_t modeOf(const QString &file)
    {
        struct stat info {};
        ::lstat(QFile::encodeName(file).constData(), &info);
        return info.st_mode & 07777;
    }

    static void age(const QString &file, int seconds)
    {
        QFile touched(file);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
    }

    // Leaves the file of the current data row at `left` as a killed save (or, held, a running
    // one) would. A held file stays locked until the next row.
    void leave(QString &left)
    {
        QFETCH(QString, name);
        QFETCH(int, ageSeconds);
        QFETCH(bool, held);
        left = path(name);
        make(left, "partial");
        age(left, ageSeconds);
        if (held) {
            lock = std::make_unique<QFile>(left);
            QVERIFY(lock->open(QIODevice::ReadOnly));
            QCOMPARE(::flock(lock->handle(), LOCK_EX | LOCK_NB), 0);
        }
    }

    QStringList entries() const
    {
        QStringList names = QDir(folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }

private slots:
    void init()
    {
        lock.reset();
        folder = std::make_unique<QTemporaryDir>();
    }

    void piecesMakeOneFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(FileContent::write(path, "old content"));
        WholeFile file(path);
        QVERIFY(file.write("one|"));
        QVERIFY(file.write(QByteArray()));
        QVERIFY(file.write("two\r\n"));
        QCOMPARE(FileContent::read(path), QByteArray("old content"));
        QCOMPARE(file.commit(), QString());
        QCOMPARE(FileContent::read(path), QByteArray("one|two\r\n"));
    }

    void withoutCommitNothingIsReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(FileContent::write(path, "old"));
        {
            WholeFile file(path);
            QVERIFY(file.write("new"));
        }
        QCOMPARE(FileContent::read(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
    }

    // A write that stops half way, as on a full disk, leaves the old file whole.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        const QByteArray old(100000, 'o');
        QVERIFY(FileContent::write(path, old));
        QString failure;
        {
            const FileSizeLimit limit(200000);
            WholeFile file(path);
            const QByteArray chunk(64 * 1024, 'n');
            for (int i = 0; i < 8; ++i)
                file.write(chunk);
            failure = file.commit();
        }
        QVERIFY(!failure.isEmpty());
        QCOMPARE(FileContent::read(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
    }

    void unwritableTargetIsReported()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
        const QString path = dir.filePath(QStringLiteral("taken"));
        WholeFile file(path);
        QVERIFY(!file.write("x"));
        QVERIFY(!file.commit().isEmpty());
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(!writeWholeFile(path, "x").isEmpty());
    }

    void replacedFileKeepsItsMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
        QTest::newRow("0664") << 0664;
        QTest::newRow("0755") << 0755;
    }

    void replacedFileKeepsItsMode()
    {
        QFETCH(int, mode);
        const QString file = path(QStringLiteral("devices.xml"));
        make(file, "old", mode_t(mode));
        QCOMPARE(writeWholeFile(file, "new"), QString());
        QCOMPARE(FileContent::read(file), QByteArray("new"));
        QCOMPARE(int(modeOf(file)), mode);
        QCOMPARE(entries(), QStringList{"devices.xml"});
    }

    void newFileTakesTheUmask()
    {
        const mode_t mask = ::umask(022);
        const QString file = path(QStringLiteral("Tornel.ini"));
        const QString failure = writeWholeFile(file, "x");
        ::umask(mask);
        QCOMPARE(failure, QString());
        QCOMPARE(int(modeOf(file)), 0644);
    }

    // Also for root, who could write it: the user said no.
    void readOnlyFileIsNotReplaced_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0444") << 0444;
        QTest::newRow("0400") << 0400;
        QTest::newRow("0466") << 0466;
    }

    void readOnlyFileIsNotReplaced()
    {
        QFETCH(int, mode);
        const QString file = path(QStringLiteral("devices.xml"));
        make(file, "old", mode_t(mode));
        QVERIFY(!writeWholeFile(file, "new").isEmpty());
        QCOMPARE(FileContent::read(file), QByteArray("old"));
        QCOMPARE(int(modeOf(file)), mode);
        QCOMPARE(entries(), QStringList{"devices.xml"});
    }

    void linkIsFollowed()
    {
        const QString target = path(QStringLiteral("real.xml"));
        const QString link = path(QStringLiteral("devices.xml"));
        make(target, "old", 0640);
        QVERIFY(QFile::link(target, link));
        QCOMPARE(writeWholeFile(link, "new"), QString());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(FileContent::read(target), QByteArray("new"));
        QCOMPARE(int(modeOf(target)), 0640);
    }

    // What a killed save left behind goes at the next save in its folder, whatever file it was
    // for, once it is a minute old; anything else stays, the user's own files above all, also
    // those named like the program's new files of old.
    void staleTemporaries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("held"); // locked as by a save in progress
        QTest::addColumn<bool>("removed");
        QTest::newRow("left two minutes ago") << ".~tornel-devices.xml.Ab3xYz" << 120 << false << true;
        QTest::newRow("left yesterday") << ".~tornel-devices.xml.000000" << 86400 << false << true;
        QTest::newRow("save in progress") << ".~tornel-devices.xml.Ab3xYz" << 10 << false << false;
        QTest::newRow("long save in progress") << ".~tornel-devices.xml.Ab3xYz" << 120 << true << false;
        QTest::newRow("another file's") << ".~tornel-Tornel.ini.Ab3xYz" << 120 << false << true;
        QTest::newRow("another file's, in progress") << ".~tornel-Tornel.ini.Ab3xYz" << 120 << true << false;
        QTest::newRow("an export's") << ".~tornel-Конфигурация прибора А 2020-01-01 00-00-00.docx.Q1w2E3" << 3600
                                     << false << true;
        QTest::newRow("no file's") << ".~tornel-.Ab3xYz" << 120 << false << false;
        QTest::newRow("five characters") << ".~tornel-devices.xml.Ab3xY" << 120 << false << false;
        QTest::newRow("seven characters") << ".~tornel-devices.xml.Ab3xYz1" << 120 << false << false;
        QTest::newRow("no point before them") << ".~tornel-devices.xml_Ab3xYz" << 120 << false << false;
        QTest::newRow("not letters") << ".~tornel-devices.xml.Ab-xY~" << 120 << false << false;
        QTest::newRow("without the mark") << "devices.xml.Ab3xYz" << 120 << false << false;
        QTest::newRow("not hidden") << "~tornel-devices.xml.Ab3xYz" << 120 << false << false;
        QTest::newRow("user's backup") << "devices.xml.backup" << 120 << false << false;
        QTest::newRow("user's saving backup") << "plan.DEV.saving-backup" << 86400 << false << false;
        QTest::newRow("user's hidden copy") << ".devices.xml.saving-Ab3xYz" << 86400 << false << false;
        QTest::newRow("user's copy") << ".~tornel-devices.xml.copy.xml" << 120 << false << false;
        QTest::newRow("a saved file") << "Журнал 2020-01-01.txt" << 86400 << false << false;
    }

    void staleTemporaries()
    {
        QFETCH(bool, removed);
        QString left;
        leave(left);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(writeWholeFile(path(QStringLiteral("devices.xml")), "new"), QString());
        QCOMPARE(QFile::exists(left), !removed);
        QCOMPARE(FileContent::read(path(QStringLiteral("devices.xml"))), QByteArray("new"));
    }

    // The new file is hidden and of the program's mark, beside the file it becomes.
    void temporaryName()
    {
        const QString target = path(QStringLiteral("plan.DEV"));
        WholeFile file(target);
        QVERIFY(file.write("x"));
        const QStringList made = entries();
        QCOMPARE(made.size(), 1);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\.~tornel-plan\\.DEV\\.[A-Za-z0-9]{6}$")).match(made[0]).hasMatch(),
            qPrintable(made[0]));
        QCOMPARE(made[0].size(), QStringLiteral("plan.DEV").size() + WholeFile::NameGrowth);
        QCOMPARE(file.commit(), QString());
        QCOMPARE(entries(), QStringList{QStringLiteral("plan.DEV")});
    }

    // A file that keeps what it finds under its name: the name taken before the save begins or
    // while it writes leaves that file as it is, says so, and leaves nothing behind.
    void keepingExisting_data()
    {
        QTest::addColumn<QString>("before"); // "", "file" or "dangling link"
        QTest::addColumn<bool>("meanwhile"); // a file takes the name while the save writes
        QTest::newRow("free") << QString() << false;
        QTest::newRow("a file there") << "file" << false;
        QTest::newRow("a dangling link there") << "dangling link" << false;
        QTest::newRow("taken while writing") << QString() << true;
    }

    void keepingExisting()
    {
        QFETCH(QString, before);
        QFETCH(bool, meanwhile);
        const QString target = path(QStringLiteral("document.docx"));
        if (before == QLatin1String("file"))
            make(target, "other's");
        else if (!before.isEmpty())
            QVERIFY(QFile::link(path(QStringLiteral("nowhere")), target));
        WholeFile file(target, WholeFile::Existing::Keep);
        file.write("mine");
        if (meanwhile)
            make(target, "other's");
        const QString failure = file.commit();
        const bool taken = !before.isEmpty() || meanwhile;
        QCOMPARE(failure.isEmpty(), !taken);
        QCOMPARE(file.nameTaken(), taken);
        if (before == QLatin1String("dangling link"))
            QVERIFY(QFileInfo(target).isSymLink());
        else
            QCOMPARE(FileContent::read(target), taken ? QByteArray("other's") : QByteArray("mine"));
        QCOMPARE(entries(), QStringList{QStringLiteral("document.docx")});
    }

    // Other failures are no taken name.
    void keepingExistingFailure()
    {
        WholeFile file(path(QStringLiteral("missing/document.docx")), WholeFile::Existing::Keep);
        QVERIFY(!file.write("mine"));
        QVERIFY(!file.commit().isEmpty());
        QVERIFY(!file.nameTaken());
    }

    // A save keeps its new file its own while it writes, however long it takes.
    void longSaveKeepsItsFile()
    {
        const QString target = path(QStringLiteral("log.txt"));
        WholeFile file(target);
        QVERIFY(file.write("first "));
        const QStringList made = entries();
        QCOMPARE(made.size(), 1);
        age(path(made[0]), 3600);
        QCOMPARE(writeWholeFile(path(QStringLiteral("other.txt")), "x"), QString());
        QVERIFY(file.write("second"));
        QCOMPARE(file.commit(), QString());
        QCOMPARE(FileContent::read(target), QByteArray("first second"));
    }
};

QTEST_GUILESS_MAIN(WholeFileTest)
#include "tst_wholefile.moc"
