#include "platform/WholeFile.h"
#include "support/FileContent.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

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

class WholeFileTest : public QObject {
    Q_OBJECT
private slots:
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
            const QByteArray piece(64 * 1024, 'n');
            for (int i = 0; i < 8; ++i)
                file.write(piece);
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
};

QTEST_GUILESS_MAIN(WholeFileTest)
#include "tst_wholefile.moc"
