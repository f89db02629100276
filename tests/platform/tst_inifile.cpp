/*
 * Tests IniFile and Cp1251 against files written into one temporary folder. Section and key names
 * are matched without regard to case, and any line ending or a leading UTF-8 mark is accepted.
 * Keys are written back in the order first given, and a failed save raises an error. The read
 * calls take a fallback, which comes back for a missing section or key and for text that is not an
 * integer.
 */
#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class IniFileTest : public QObject {
    Q_OBJECT
private:
    // Shared by all tests of the object; QTemporaryDir removes it, with what it holds, when the
    // object is destroyed.
    QTemporaryDir dir;

    // Writes content byte for byte to t.ini, truncating what an earlier call left, and returns the
    // path for IniFile to open.
    QString write(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("t.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

private slots:
    void readsTheWindowsRules()
    {
        // Names differ in case from the ones asked for, the blanks around a key and its value must
        // be ignored, and the quotes around 700 dropped.
        const IniFile ini(write("; comment\r\n[Usb-to-CAN]\r\n  Usb_TotalPaket = 0x10 \r\nusb_timersleep=abc\r\n"
                                "Usb_TotalPaket=5\r\n[parameters]\nShowLoading=\"700\"\nWarningDefaultData=5\n"));
        // Usb_TotalPaket appears twice in the section: the first, 0x10 read as 16, wins over the
        // later 5.
        QCOMPARE(ini.readInteger(QStringLiteral("USB-TO-CAN"), QStringLiteral("Usb_TotalPaket"), 300), 16);
        // abc is no integer, so the fallback 1 comes back.
        QCOMPARE(ini.readInteger(QStringLiteral("Usb-to-CAN"), QStringLiteral("Usb_TimerSleep"), 1), 1);
        QCOMPARE(ini.readInteger(QStringLiteral("Parameters"), QStringLiteral("ShowLoading"), 500), 700);
        // The integer 5 reads as true; the missing key below gives its fallback.
        QCOMPARE(ini.readBool(QStringLiteral("Parameters"), QStringLiteral("WarningDefaultData"), false), true);
        QCOMPARE(ini.readBool(QStringLiteral("Parameters"), QStringLiteral("Missing"), true), true);
        QCOMPARE(ini.readString(QStringLiteral("Nowhere"), QStringLiteral("x"), QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    // Every line end a Windows or another editor leaves, and the mark a UTF-8 editor puts first.
    void lineEndsAndByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Each row must give the same two values, so neither the line ends nor the mark may change
        // what is read.
        QTest::newRow("CR LF") << QByteArray(
            "[Usb-to-CAN]\r\nUsb_NoDevice=3\r\n[Parameters]\r\nName=\xCF\xF3\xF1\xEA\r\n");
        QTest::newRow("LF") << QByteArray("[Usb-to-CAN]\nUsb_NoDevice=3\n[Parameters]\nName=\xCF\xF3\xF1\xEA\n");
        QTest::newRow("CR") << QByteArray("[Usb-to-CAN]\rUsb_NoDevice=3\r[Parameters]\rName=\xCF\xF3\xF1\xEA\r");
        // No line break after the last value: it must still be read whole.
        QTest::newRow("mixed, none at the end")
            << QByteArray("[Usb-to-CAN]\rUsb_NoDevice=3\r\n\r\n[Parameters]\nName=\xCF\xF3\xF1\xEA");
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBF[Usb-to-CAN]\r\nUsb_NoDevice=3\r\n[Parameters]\r\nName=") +
                   QStringLiteral("Пуск").toUtf8() + QByteArray("\r\n");
    }

    void lineEndsAndByteOrderMark()
    {
        QFETCH(QByteArray, content);
        const IniFile ini(write(content));
        QCOMPARE(ini.readInteger(QStringLiteral("Usb-to-CAN"), QStringLiteral("Usb_NoDevice"), 1), 3);
        QCOMPARE(ini.readString(QStringLiteral("Parameters"), QStringLiteral("Name"), QString()),
                 QStringLiteral("Пуск"));
    }

    // A file of many sections (a hundred thousand, as a damaged or hostile file may hold) is
    // read whole, a section written twice still being one.
    void manySections()
    {
        constexpr int Sections = 100000;
        QByteArray content;
        // Sections S0 to S99999, each with k set to its own number.
        for (int i = 0; i < Sections; ++i)
            content += "[S" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
        // s0 repeats S0 in another case at the very end: its k=again must not replace the first k,
        // while its new key other joins S0.
        content += "[s0]\r\nk=again\r\nother=1\r\n";
        const IniFile ini(write(content));
        QCOMPARE(ini.readInteger(QStringLiteral("S0"), QStringLiteral("k"), -1), 0);
        QCOMPARE(ini.readInteger(QStringLiteral("S0"), QStringLiteral("other"), -1), 1);
        // Both names are in another case than written; the last section from the loop must still
        // be found.
        QCOMPARE(ini.readInteger(QStringLiteral("s99999"), QStringLiteral("K"), -1), 99999);
        // The loop stops at 99999, so this section does not exist.
        QCOMPARE(ini.readInteger(QStringLiteral("S100000"), QStringLiteral("k"), -1), -1);
    }

    void writesKeysInTheOrderGiven()
    {
        const QString path = dir.filePath(QStringLiteral("out.ini"));
        // Start::Empty begins with no sections, so save() writes only what follows.
        IniFile ini(path, IniFile::Start::Empty);
        ini.writeInteger(QStringLiteral("B"), QStringLiteral("z"), -5);
        ini.writeBool(QStringLiteral("B"), QStringLiteral("a"), true);
        ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("Привет"));
        // b and Z match B and z without regard to case, so 7 replaces -5 in place and the names
        // keep the case they were first written in.
        ini.writeInteger(QStringLiteral("b"), QStringLiteral("Z"), 7);
        ini.save();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Sections come in order of first write, a bool as 1, CR LF line ends, a blank line after
        // each section, and text in Windows-1251.
        QCOMPARE(file.readAll(), QByteArray("[B]\r\nz=7\r\na=1\r\n\r\n[A]\r\nk=") +
                                     Cp1251::encode(QStringLiteral("Привет")) + QByteArray("\r\n\r\n"));
    }

    // A file that cannot be written raises the write error, naming the file, and stays as it was.
    void unwritableFileRaises_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder in its place") << true;
        QTest::newRow("read-only") << false;
    }

    void unwritableFileRaises()
    {
        QFETCH(bool, folder);
        // A folder under the file's name, or a file made read-only, makes save() fail.
        const QString name = folder ? QStringLiteral("taken-folder") : QStringLiteral("taken-file");
        const QString path = dir.filePath(name);
        if (folder)
            QVERIFY(QDir(dir.path()).mkdir(name));
        else
            QVERIFY(QFile(write("[A]\r\nk=0\r\n")).rename(path) &&
                    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Starts empty, so the k=0 already in the read-only file is not read; only the new k=1 is
        // to be saved.
        IniFile ini(path, IniFile::Start::Empty);
        ini.writeInteger(QStringLiteral("A"), QStringLiteral("k"), 1);
        try {
            ini.save();
            QFAIL("no error");
        } catch (const EWriteError &error) {
            QVERIFY(error.message().contains(path));
        }
        // The failed save must leave the read-only file with the k=0 it held before.
        if (!folder)
            QCOMPARE(IniFile(path).readInteger(QStringLiteral("A"), QStringLiteral("k"), -1), 0);
    }

    void windows1251RoundTrip()
    {
        const QString text = QStringLiteral("ТОРНЕЛ-программатор №5");
        const QByteArray bytes = Cp1251::encode(text);
        // One byte per character: each character of this text has a byte of its own in the code
        // page.
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(quint8(bytes.at(0)), quint8(0xD2)); // Т
        QCOMPARE(Cp1251::decode(bytes), text);
        // € becomes a single byte, and ✓, which has none in the code page, becomes a question
        // mark.
        QCOMPARE(Cp1251::encode(QStringLiteral("a€b✓")), QByteArray("a\x88"
                                                                    "b?"));
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
