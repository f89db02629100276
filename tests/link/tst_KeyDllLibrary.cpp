// The key-code reader library, loaded as the program loads it, reading a reader played through
// a pseudo-terminal.

#include "KeyDLL.h"
#include "link/KeyDll.h"
#include "platform/ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <future>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct Library {
    QLibrary library{QStringLiteral(KEYDLL_PATH)};
    decltype(&DLL_Key_Init) init = nullptr;
    decltype(&DLL_Key_Data) data = nullptr;

    Library()
    {
        if (library.load()) {
            init = reinterpret_cast<decltype(init)>(library.resolve("DLL_Key_Init"));
            data = reinterpret_cast<decltype(data)>(library.resolve("DLL_Key_Data"));
        }
    }
};

// A reader played on the master side of a pseudo-terminal; the library reads the other side.
class Reader {
public:
    Reader()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            device_ = QString::fromLocal8Bit(ptsname(master_));
    }
    ~Reader()
    {
        if (master_ >= 0)
            close(master_);
    }

    QString device() const { return device_; }
    void send(const QByteArray &line) const
    {
        // A full buffer (nobody reading) drops the line, as a reader's would.
        [[maybe_unused]] const ssize_t written = write(master_, line.constData(), size_t(line.size()));
    }

private:
    int master_ = -1;
    QString device_;
};

// Runs DLL_Key_Init(1, 6) while the reader sends `line` every 20 ms: the library discards what
// came before it opened the device, so the line has to come again.
template <class Read> auto readWhileSending(const Reader &reader, const QByteArray &line, Read read)
{
    auto result = std::async(std::launch::async, read);
    while (result.wait_for(20ms) != std::future_status::ready)
        if (!line.isEmpty())
            reader.send(line);
    return result.get();
}

int32_t readWhileSending(const Library &library, const Reader &reader, const QByteArray &line)
{
    return readWhileSending(reader, line, [&library] { return library.init(1, 6); });
}

} // namespace

class KeyDllLibraryTest : public QObject {
    Q_OBJECT
    Library library;

private slots:
    void initTestCase() { QVERIFY2(library.init && library.data, qPrintable(library.library.errorString())); }
    void cleanup() { qunsetenv("KEYDLL_DEVICE"); }

    void readsALine_data()
    {
        QTest::addColumn<QString>("baud"); // appended to the device's path
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("code, CR LF") << "" << QByteArray("0A0B0C0D0E0F\r\n") << 1 << QByteArray("060F0E0D0C0B0A01");
        QTest::newRow("code, CR") << "" << QByteArray("0A0B0C0D0E0F\r") << 1 << QByteArray("060F0E0D0C0B0A01");
        QTest::newRow("lower case, LF") << "" << QByteArray("a1b2c3d4e5f6\n") << 1 << QByteArray("06F6E5D4C3B2A117");
        QTest::newRow("baud rate given") << ",19200" << QByteArray("FF0504030201\n") << 1
                                         << QByteArray("060102030405FFFE");
        QTest::newRow("too short") << "" << QByteArray("0A0B0C0D0E\n") << 4 << QByteArray();
        QTest::newRow("not hexadecimal") << "" << QByteArray("0A0B0C0D0E0G\n") << 4 << QByteArray();
        QTest::newRow("too long") << "" << QByteArray("0A0B0C0D0E0F00\n") << 4 << QByteArray();
    }

    void readsALine()
    {
        QFETCH(QString, baud);
        QFETCH(QByteArray, line);
        QFETCH(int, result);
        QFETCH(QByteArray, data);
        Reader reader;
        QVERIFY(!reader.device().isEmpty());
        qputenv("KEYDLL_DEVICE", (reader.device() + baud).toLocal8Bit());
        QCOMPARE(readWhileSending(library, reader, line), result);
        QCOMPARE(QByteArray(library.data()), data);
    }

    // A terminal is set raw, 8N1, at 9600 baud or the rate given.
    void terminalIsSetUp_data()
    {
        QTest::addColumn<QString>("baud");
        QTest::addColumn<int>("speed");
        QTest::newRow("default") << "" << int(B9600);
        QTest::newRow("given") << ",115200" << int(B115200);
    }

    void terminalIsSetUp()
    {
        QFETCH(QString, baud);
        QFETCH(int, speed);
        Reader reader;
        // Held open here too, so the settings outlive the library's use of the device.
        const int device = open(reader.device().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        QVERIFY(device >= 0);
        qputenv("KEYDLL_DEVICE", (reader.device() + baud).toLocal8Bit());
        QCOMPARE(readWhileSending(library, reader, "0A0B0C0D0E0F\n"), 1);
        termios mode{};
        QCOMPARE(tcgetattr(device, &mode), 0);
        close(device);
        QCOMPARE(int(cfgetispeed(&mode)), speed);
        QCOMPARE(mode.c_cflag & CSIZE, tcflag_t(CS8));
        QCOMPARE(mode.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
        QCOMPARE(mode.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    }

    void refusesWithoutReading_data()
    {
        QTest::addColumn<QByteArray>("setting"); // null: KEYDLL_DEVICE unset
        QTest::addColumn<int>("codes");
        QTest::addColumn<int>("result");
        QTest::newRow("no reader set") << QByteArray() << 1 << 0;
        QTest::newRow("empty setting") << QByteArray("") << 1 << 0;
        QTest::newRow("no such device") << QByteArray("/nonexistent/ttyKEY") << 1 << 2;
        QTest::newRow("unsupported baud rate") << QByteArray("/dev/null,1234") << 1 << 5;
        QTest::newRow("baud rate no number") << QByteArray("/dev/null,fast") << 1 << 5;
        QTest::newRow("no path") << QByteArray(",9600") << 1 << 5;
        QTest::newRow("more than one code") << QByteArray("/dev/null") << 2 << 6;
    }

    void refusesWithoutReading()
    {
        QFETCH(QByteArray, setting);
        QFETCH(int, codes);
        QFETCH(int, result);
        if (!setting.isNull())
            qputenv("KEYDLL_DEVICE", setting);
        QCOMPARE(library.init(codes, 6), result);
        QCOMPARE(QByteArray(library.data()), QByteArray());
    }

    // The program's binding reads the code as the reader sent it.
    void programReadsTheCode()
    {
        QTemporaryDir programFolder;
        QVERIFY(QDir(programFolder.path()).mkdir(QStringLiteral("DLL")));
        QVERIFY(QFile::link(QStringLiteral(KEYDLL_PATH), programFolder.filePath(QStringLiteral("DLL/libKeyDLL.so"))));
        ProgramDir::setPath(programFolder.path());
        QVERIFY(CKeyDll().Load());
        QVERIFY(CKeyDll().IsLoaded());
        Reader reader;
        qputenv("KEYDLL_DEVICE", reader.device().toLocal8Bit());
        QCOMPARE(readWhileSending(reader, "FF0504030201\r\n", [] { return CKeyDll().ReadKeyCode(); }),
                 QStringLiteral("FF0504030201"));
        qunsetenv("KEYDLL_DEVICE");
        QCOMPARE(CKeyDll().ReadKeyCode(), QStringLiteral("Ошибка - 0"));
        CKeyDll().Unload();
    }

    // A reader that hangs up sends nothing more: the wait ends then, not after 5 seconds. The
    // reader is a pipe whose writer opens only once the library has opened the reading end.
    void hungUpReaderEndsTheWait_data()
    {
        QTest::addColumn<QByteArray>("sent"); // before hanging up
        QTest::newRow("nothing sent") << QByteArray();
        QTest::newRow("half a line") << QByteArray("0A0B0C");
    }

    void hungUpReaderEndsTheWait()
    {
        QFETCH(QByteArray, sent);
        QTemporaryDir folder;
        const QByteArray pipe = folder.filePath(QStringLiteral("reader")).toLocal8Bit();
        QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
        qputenv("KEYDLL_DEVICE", pipe);
        const auto start = std::chrono::steady_clock::now();
        auto result = std::async(std::launch::async, [this] { return library.init(1, 6); });
        const int writer = open(pipe.constData(), O_WRONLY); // waits for the library's open
        QVERIFY(writer >= 0);
        QCOMPARE(write(writer, sent.constData(), size_t(sent.size())), ssize_t(sent.size()));
        close(writer);
        QCOMPARE(result.get(), 2);
        QVERIFY(std::chrono::steady_clock::now() - start < 4s);
        QCOMPARE(QByteArray(library.data()), QByteArray());
    }

    // A reader that stays silent ends the wait after 5 seconds.
    void silentReaderTimesOut()
    {
        Reader reader;
        qputenv("KEYDLL_DEVICE", reader.device().toLocal8Bit());
        const auto start = std::chrono::steady_clock::now();
        QCOMPARE(readWhileSending(library, reader, QByteArray()), 3);
        QVERIFY(std::chrono::steady_clock::now() - start >= 4900ms);
        QCOMPARE(QByteArray(library.data()), QByteArray());
    }
};

QTEST_GUILESS_MAIN(KeyDllLibraryTest)
#include "tst_KeyDllLibrary.moc"
