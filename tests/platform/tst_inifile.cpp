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
    QTemporaryDir dir;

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
        const IniFile ini(write("; comment\r\n[Usb-to-CAN]\r\n  Usb_TotalPaket = 0x10 \r\nusb_timersleep=abc\r\n"
                                "Usb_TotalPaket=5\r\n[parameters]\nShowLoading=\"700\"\nWarningDefaultData=5\n"));
        QCOMPARE(ini.readInteger(QStringLiteral("USB-TO-CAN"), QStringLiteral("Usb_TotalPaket"), 300), 16);
        QCOMPARE(ini.readInteger(QStringLiteral("Usb-to-CAN"), QStringLiteral("Usb_TimerSleep"), 1), 1);
        QCOMPARE(ini.readInteger(QStringLiteral("Parameters"), QStringLiteral("ShowLoading"), 500), 700);
        QCOMPARE(ini.readBool(QStringLiteral("Parameters"), QStringLiteral("WarningDefaultData"), false), true);
        QCOMPARE(ini.readBool(QStringLiteral("Parameters"), QStringLiteral("Missing"), true), true);
        QCOMPARE(ini.readString(QStringLiteral("Nowhere"), QStringLiteral("x"), QStringLiteral("d")),
                 QStringLiteral("d"));
    }

    void writesKeysInTheOrderGiven()
    {
        const QString path = dir.filePath(QStringLiteral("out.ini"));
        IniFile ini(path, IniFile::Start::Empty);
        ini.writeInteger(QStringLiteral("B"), QStringLiteral("z"), -5);
        ini.writeBool(QStringLiteral("B"), QStringLiteral("a"), true);
        ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("Привет"));
        ini.writeInteger(QStringLiteral("b"), QStringLiteral("Z"), 7);
        ini.save();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[B]\r\nz=7\r\na=1\r\n\r\n[A]\r\nk=") +
                                     Cp1251::encode(QStringLiteral("Привет")) + QByteArray("\r\n\r\n"));
    }

    // A file that cannot be written raises the write error, naming the file.
    void unwritableFileRaises()
    {
        const QString path = dir.filePath(QStringLiteral("taken"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
        IniFile ini(path, IniFile::Start::Empty);
        ini.writeInteger(QStringLiteral("A"), QStringLiteral("k"), 1);
        try {
            ini.save();
            QFAIL("no error");
        } catch (const EWriteError &error) {
            QVERIFY(error.message().contains(path));
        }
    }

    void windows1251RoundTrip()
    {
        const QString text = QStringLiteral("ТОРНЕЛ-программатор №5");
        const QByteArray bytes = Cp1251::encode(text);
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(quint8(bytes.at(0)), quint8(0xD2)); // Т
        QCOMPARE(Cp1251::decode(bytes), text);
        QCOMPARE(Cp1251::encode(QStringLiteral("a€b✓")), QByteArray("a\x88"
                                                                    "b?"));
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
