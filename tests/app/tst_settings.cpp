/*
 * Drives the main window's loading and saving of Tornel.ini inside a fresh ProgramFolder for each
 * case. A case writes the file, builds a TMainForm that reads it, and lets the form be destroyed,
 * which saves the file; the test then reads the saved bytes back. The checks cover the keys and
 * their order on a first start, how stored values are parsed, wrapped or clamped, that unknown
 * keys and comments are dropped, that an unwritable file is reported by exactly one message box
 * answered by ModalAnswerer, and how stored bounds and state put the window on the primary screen.
 */
#include "app/Settings.h"
#include "editor/MainForm.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <memory>

// The settings file lives in the program's folder; each case gets a folder of its own with
// the adapter library linked in, so the main window starts as it would beside its files.
class SettingsTest : public QObject {
    Q_OBJECT
private:
    // Replaced in init before every case, so no settings file carries over from one case to the
    // next.
    std::unique_ptr<ProgramFolder> folder;

    // Path of the settings file in the current case's folder; init must have run first.
    QString iniPath() const { return folder->filePath(QStringLiteral("Tornel.ini")); }

    // Truncate makes the given content the whole file. A failed open is recorded as a failure, but
    // QVERIFY only returns from this helper, so the caller runs on.
    void writeIni(const QByteArray &content)
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Gives an empty array when the file cannot be opened, for example when it is missing or is a
    // folder, so later contains() checks fail instead of reading garbage.
    QByteArray savedIni()
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init() { folder = std::make_unique<ProgramFolder>(); }

    void firstStartWritesAllKeysAtExit()
    {
        {
            // With no file present the defaults apply: actPakets is hidden, actChangeAddrDev is
            // shown, the adapter number is 1, the baud rate is 50 and the read budget is 300.
            TMainForm form;
            QVERIFY(!form.actPakets->isVisible());
            QVERIFY(form.actChangeAddrDev->isVisible());
            QCOMPARE(Usb_NoDevice, 1);
            QCOMPARE(Can_BaudRate, uint16_t(50));
            QCOMPARE(Usb_TotalPaket, 300);
            // Nothing is written while the form lives; the file appears only when the form is
            // destroyed at the end of this block.
            QVERIFY(!QFile::exists(iniPath()));
        }
        // Each nonblank line gives a key, which is the text before '='. Section headers have no
        // '=' and so come through whole, and the comparison fixes both the set of sections and
        // keys and their order.
        const QList<QByteArray> lines = savedIni().split('\n');
        QStringList keys;
        for (const QByteArray &line : lines)
            if (!line.trimmed().isEmpty())
                keys << QString::fromLatin1(line.trimmed().split('=').first());
        QCOMPARE(keys, QStringList({"[MainWindow]", "Top", "Left", "Width", "Height", "WindowState", "[Usb-to-CAN]",
                                    "Usb_TotalPaket", "Usb_TimerSleep", "Usb_NoDevice", "Can_BaudRate", "[Parameters]",
                                    "ShowLoading", "WarningDefaultData", "actPakets_Visible",
                                    "actChangeAddrDev_Visible", "AutoIncProgramWaitAns", "AdminPassword"}));
        // Saved lines end in CRLF, and the default administrator password 7395 is written out.
        QVERIFY(savedIni().contains("Usb_TotalPaket=300\r\n"));
        QVERIFY(savedIni().contains("actPakets_Visible=0\r\nactChangeAddrDev_Visible=1\r\n"));
        QVERIFY(savedIni().contains("AdminPassword=7395\r\n"));
    }

    void valuesAreReadAndWrittenBack_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("written");
        // Worked examples: 65536 is 0x10000 and its low 16 bits are 0; 70000 - 65536 = 4464; -1
        // taken as 16 bits is 65535.
        QTest::newRow("baud 65536 keeps the low 16 bits")
            << QByteArray("[Usb-to-CAN]\nCan_BaudRate=65536") << QByteArray("Can_BaudRate=0\r\n");
        QTest::newRow("baud 70000") << QByteArray("[Usb-to-CAN]\nCan_BaudRate=70000")
                                    << QByteArray("Can_BaudRate=4464\r\n");
        QTest::newRow("baud -1") << QByteArray("[Usb-to-CAN]\nCan_BaudRate=-1") << QByteArray("Can_BaudRate=65535\r\n");
        // Text that is not a number gives the default 300, while a 0x prefix is read as
        // hexadecimal, so 0x10 becomes 16.
        QTest::newRow("letters give the default")
            << QByteArray("[Usb-to-CAN]\nUsb_TotalPaket=abc") << QByteArray("Usb_TotalPaket=300\r\n");
        QTest::newRow("hexadecimal") << QByteArray("[Usb-to-CAN]\nUsb_TotalPaket=0x10")
                                     << QByteArray("Usb_TotalPaket=16\r\n");
        // Any nonzero value counts as true and is written back as 1.
        QTest::newRow("boolean 5 is true")
            << QByteArray("[Parameters]\nWarningDefaultData=5") << QByteArray("WarningDefaultData=1\r\n");
        QTest::newRow("monitor shown") << QByteArray("[Parameters]\nactPakets_Visible=1")
                                       << QByteArray("actPakets_Visible=1\r\n");
        QTest::newRow("service hidden") << QByteArray("[Parameters]\nactChangeAddrDev_Visible=0")
                                        << QByteArray("actChangeAddrDev_Visible=0\r\n");
        QTest::newRow("large ShowLoading is sane")
            << QByteArray("[Parameters]\nShowLoading=100000") << QByteArray("ShowLoading=100000\r\n");
        QTest::newRow("administrator password")
            << QByteArray("[Parameters]\nAdminPassword=1234") << QByteArray("AdminPassword=1234\r\n");
        // Values that would stop the program working are brought into range.
        QTest::newRow("timer interval 0")
            << QByteArray("[Usb-to-CAN]\nUsb_TimerSleep=0") << QByteArray("Usb_TimerSleep=1\r\n");
        // The read budget has a lower bound of 0: 0 stays 0 and -4 is raised to 0. ShowLoading is
        // raised to 1, and the wait is capped at 3600.
        QTest::newRow("read budget 0 is taken")
            << QByteArray("[Usb-to-CAN]\nUsb_TotalPaket=0") << QByteArray("Usb_TotalPaket=0\r\n");
        QTest::newRow("read budget negative")
            << QByteArray("[Usb-to-CAN]\nUsb_TotalPaket=-4") << QByteArray("Usb_TotalPaket=0\r\n");
        QTest::newRow("status never closing")
            << QByteArray("[Parameters]\nShowLoading=0") << QByteArray("ShowLoading=1\r\n");
        QTest::newRow("wait overflowing") << QByteArray("[Parameters]\nAutoIncProgramWaitAns=5000000")
                                          << QByteArray("AutoIncProgramWaitAns=3600\r\n");
        // The adapter number is stored as read, with no range applied on load.
        QTest::newRow("adapter 0 is taken")
            << QByteArray("[Usb-to-CAN]\nUsb_NoDevice=0") << QByteArray("Usb_NoDevice=0\r\n");
        QTest::newRow("adapter 300 is taken")
            << QByteArray("[Usb-to-CAN]\nUsb_NoDevice=300") << QByteArray("Usb_NoDevice=300\r\n");
    }
    // The stored text gets a trailing newline before it is written. A form is then built and
    // destroyed so the file is loaded and saved once, and on failure the whole saved file is
    // printed.
    void valuesAreReadAndWrittenBack()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, written);
        writeIni(stored + "\n");
        {
            TMainForm form;
        }
        QVERIFY2(savedIni().contains(written), savedIni().constData());
    }

    // The file holds a comment, an unknown section and an unknown key inside a known section. All
    // three are gone after saving because the file is rebuilt from the known keys alone, starting
    // with [MainWindow].
    void unknownKeysAndCommentsDisappear()
    {
        writeIni("; my notes\n[Extra]\nfoo=1\n[Parameters]\nShowLoading=700\nMine=2\n");
        {
            TMainForm form;
        }
        const QByteArray saved = savedIni();
        QVERIFY(saved.contains("ShowLoading=700\r\n"));
        QVERIFY(!saved.contains("Extra"));
        QVERIFY(!saved.contains("Mine"));
        QVERIFY(!saved.contains("notes"));
        QVERIFY(saved.startsWith("[MainWindow]\r\nTop="));
    }

    // A settings file that cannot be written is reported once; the program still shuts down,
    // and a read-only file stays as the user left it.
    void unwritableSettingsAtExit_data()
    {
        // There are two ways the file cannot be written: a folder stands at its path, or the file
        // is read-only.
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::newRow("a folder in its place") << true;
        QTest::newRow("read-only file") << false;
    }

    void unwritableSettingsAtExit()
    {
        QFETCH(bool, folderInItsPlace);
        const QByteArray readOnly = "[Parameters]\r\nShowLoading=700\r\n";
        if (folderInItsPlace) {
            // A directory named Tornel.ini cannot be opened as a file, for reading or for writing.
            QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("Tornel.ini")));
        } else {
            writeIni(readOnly);
            // Read permission only, for owner, group and others, so opening the file for writing
            // fails.
            QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        // Created before the form so that it is already waiting when the message box appears as
        // the form is destroyed; clicking OK keeps shutdown from blocking.
        ModalAnswerer answers;
        answers.click(QStringLiteral("OK"));
        {
            TMainForm form;
        }
        // Exactly one box appears and it names the file. A second box, or one the answerer counts
        // as unexpected, would mean the error is reported more than once.
        QCOMPARE(answers.windows().size(), 1);
        QVERIFY2(answers.windows().first().text.contains(QStringLiteral("Tornel.ini")),
                 qPrintable(answers.windows().first().text));
        QCOMPARE(answers.unexpected(), 0);
        // The read-only file must keep its exact bytes, CRLF endings included.
        if (!folderInItsPlace)
            QCOMPARE(savedIni(), readOnly);
    }

    void windowBoundsAreApplied()
    {
        // The stored place is taken relative to the primary screen's available area, so it lies on
        // screen whatever the desktop layout.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        writeIni(QStringLiteral("[MainWindow]\nTop=%1\nLeft=%2\nWidth=640\nHeight=480\n")
                     .arg(screen.top() + 30)
                     .arg(screen.left() + 40)
                     .toLatin1());
        TMainForm form;
        // Top sets y and Left sets x.
        QCOMPARE(form.y(), screen.top() + 30);
        QCOMPARE(form.x(), screen.left() + 40);
        QCOMPARE(form.width(), 640);
        QCOMPARE(form.height(), 480);
    }

    void windowOffEveryScreenComesBack()
    {
        // These coordinates are far off any screen. The window only has to overlap the primary
        // screen's available area, not lie wholly inside it.
        writeIni("[MainWindow]\nTop=-40000\nLeft=90000\nWidth=640\nHeight=480\n");
        TMainForm form;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.intersects(QRect(form.pos(), form.size())));
    }

    // A size no screen holds, or none at all, opens a window the screen shows whole.
    void absurdWindowSizes_data()
    {
        // The values are strings so they reach the file exactly as written, including the text of
        // the smallest integer.
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("largest integers") << "2147483647"
                                          << "2147483647";
        QTest::newRow("wider than the screen") << "40000"
                                               << "480";
        QTest::newRow("taller than the screen") << "640"
                                                << "40000";
        QTest::newRow("negative") << "-640"
                                  << "-2147483648";
        QTest::newRow("nothing") << "0"
                                 << "0";
    }
    void absurdWindowSizes()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The temporary form is built and destroyed, saving its own file, before writeIni runs, so
        // the test's content then replaces that file. The designed size is bounded to the screen,
        // the same way the window will be.
        const QSize designed = TMainForm().size().boundedTo(screen.size());
        writeIni(QStringLiteral("[MainWindow]\nTop=20\nLeft=30\nWidth=%1\nHeight=%2\n").arg(width, height).toLatin1());
        TMainForm form;
        // The whole window must lie inside the primary screen's available area, not just part of
        // it.
        QVERIFY2(
            screen.contains(QRect(form.pos(), form.size())),
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(form.x()).arg(form.y()).arg(form.width()).arg(form.height())));
        // A size that is no size leaves the window its own, as far as the screen holds it.
        if (width.toInt() <= 0)
            QCOMPARE(form.width(), designed.width());
        if (height.toInt() <= 0)
            QCOMPARE(form.height(), designed.height());
        // A size that fits stays.
        if (width == QLatin1String("640"))
            QCOMPARE(form.width(), 640);
        if (height == QLatin1String("480"))
            QCOMPARE(form.height(), 480);
    }

    // A place or size at the ends of the integers opens the window whole within the screen: a
    // place and a size are never added up where the sum could run past the integers.
    void windowBoundsAtTheEndsOfTheIntegers_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        // Worked overflow cases: 2147483647 + 640 runs past the largest int, and 2147483000 +
        // 2147483000 does too, so a check that added place and size would wrap to a negative
        // number.
        QTest::newRow("left near 2^31") << "2147483000"
                                        << "20"
                                        << "640"
                                        << "480";
        QTest::newRow("top near 2^31") << "30"
                                       << "2147483000"
                                       << "640"
                                       << "480";
        QTest::newRow("largest place") << "2147483647"
                                       << "2147483647"
                                       << "640"
                                       << "480";
        QTest::newRow("smallest place") << "-2147483648"
                                        << "-2147483648"
                                        << "640"
                                        << "480";
        QTest::newRow("largest place and size") << "2147483647"
                                                << "2147483647"
                                                << "2147483647"
                                                << "2147483647";
        QTest::newRow("smallest place, largest size") << "-2147483648"
                                                      << "-2147483648"
                                                      << "2147483647"
                                                      << "2147483647";
        QTest::newRow("size near 2^31") << "30"
                                        << "20"
                                        << "2147483000"
                                        << "2147483000";
        QTest::newRow("place and size near 2^31") << "2147483000"
                                                  << "2147483000"
                                                  << "2147483000"
                                                  << "2147483000";
    }
    void windowBoundsAtTheEndsOfTheIntegers()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QString, width);
        QFETCH(QString, height);
        // The four arguments fill %1 to %4 in order, matching the Top, Left, Width and Height
        // keys.
        writeIni(QStringLiteral("[MainWindow]\nTop=%1\nLeft=%2\nWidth=%3\nHeight=%4\n")
                     .arg(top, left, width, height)
                     .toLatin1());
        TMainForm form;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(
            screen.contains(QRect(form.pos(), form.size())),
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(form.x()).arg(form.y()).arg(form.width()).arg(form.height())));
        // An ordinary size is kept.
        if (width == QLatin1String("640"))
            QCOMPARE(form.size(), QSize(640, 480));
    }

    void windowState_data()
    {
        // stored is the code written to the file and shown is the code WindowStateCode must
        // report: 2 is maximised, 1 is minimised and 0 is normal.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("maximised") << 2 << 2;
        QTest::newRow("minimised") << 1 << 1;
        // A code outside the known ones gives the normal state.
        QTest::newRow("unknown is normal") << 7 << 0;
    }
    void windowState()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        writeIni(QStringLiteral("[MainWindow]\nWindowState=%1\n").arg(stored).toLatin1());
        TMainForm form;
        // The form must be shown for the state to take effect. QTRY_COMPARE polls because the
        // window system may apply maximising or minimising only after a delay.
        form.show();
        QTRY_COMPARE(WindowStateCode(form), shown);
    }
};

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
