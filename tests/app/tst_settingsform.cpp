/*
 * Exercises TSettingsForm against the Tornel.ini that CSettings::FilePath() names inside a fresh
 * ProgramFolder. The load helper writes the file and calls CSettings().Load() so the globals hold
 * its values before the dialog is built. A case then shows the dialog, presses a button and checks
 * the globals and the file. The cases cover layout and spin ranges, how stored values are bounded
 * on display, that OK rewrites the whole file, that cancelling or closing leaves both unchanged,
 * and that a write error keeps the dialog open, with message boxes answered by ModalAnswerer.
 */
#include "app/Settings.h"
#include "app/SettingsForm.h"
#include "platform/SpinEdit.h"
#include "support/FileContent.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

// The settings dialog over a settings file of the test's own.
class SettingsFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    QString iniPath() const { return CSettings::FilePath(); }

    // The globals are filled before any form exists, so the dialog shows what the file holds.
    void load(const QByteArray &content)
    {
        QVERIFY(FileContent::write(iniPath(), content));
        CSettings().Load();
    }

    QByteArray saved() { return FileContent::read(iniPath()); }

private slots:
    void init() { folder = std::make_unique<ProgramFolder>(); }

    void laidOut()
    {
        // The adapter spin runs from 1 to 255, and the loading spin stops at 10000 and steps by
        // 100.
        TSettingsForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Настройки"));
        QCOMPARE(form.size(), QSize(523, 193));
        QCOMPARE(form.CSpinEdit_Device->minimum(), 1);
        QCOMPARE(form.CSpinEdit_Device->maximum(), 255);
        QCOMPARE(form.CSpinEdit_ShowLoading->maximum(), 10000);
        QCOMPARE(form.CSpinEdit_ShowLoading->singleStep(), 100);
        QCOMPARE(form.Panel1->palette().color(QPalette::Window), QColor(QStringLiteral("#A6C1EA")));
        form.show();
        // The warning check box stays hidden even after the dialog is shown.
        QVERIFY(!form.CheckBox_WarningDefaultData->isVisible());
        QVERIFY(form.btnOK->isDefault());
    }

    // The dialog shows the stored values, within its ranges, and "Применить" stores what it shows.
    void showsAndStores_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("showLoading");
        QTest::addColumn<bool>("warning");
        QTest::newRow("as stored") << QByteArray("[Usb-to-CAN]\nUsb_NoDevice=7\n[Parameters]\nShowLoading=700\n") << 7
                                   << 700 << false;
        // Values are bounded by the spins when shown: 50000 becomes 10000 and adapter 0 becomes 1.
        // Missing keys show the defaults, adapter 1 and loading 500.
        QTest::newRow("ShowLoading 50000") << QByteArray("[Parameters]\nShowLoading=50000\n") << 1 << 10000 << false;
        QTest::newRow("adapter 0") << QByteArray("[Usb-to-CAN]\nUsb_NoDevice=0\n") << 1 << 500 << false;
        // The hidden check box still shows the stored flag and stores it again on OK.
        QTest::newRow("hidden warning carried through")
            << QByteArray("[Parameters]\nWarningDefaultData=1\n") << 1 << 500 << true;
    }
    void showsAndStores()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, device);
        QFETCH(int, showLoading);
        QFETCH(bool, warning);
        load(file);
        TSettingsForm form;
        form.show();
        QCOMPARE(form.CSpinEdit_Device->text(), QString::number(device));
        QCOMPARE(form.CSpinEdit_ShowLoading->text(), QString::number(showLoading));
        QCOMPARE(form.CheckBox_WarningDefaultData->isChecked(), warning);
        // OK hides and accepts the dialog, copies the shown values into the globals and writes
        // them to the file.
        form.btnOK->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(Usb_NoDevice, device);
        QCOMPARE(ShowLoading, showLoading);
        QCOMPARE(WarningDefaultData, warning);
        QVERIFY(saved().contains(QStringLiteral("Usb_NoDevice=%1\r\n").arg(device).toLatin1()));
        QVERIFY(saved().contains(QStringLiteral("ShowLoading=%1\r\n").arg(showLoading).toLatin1()));
        QVERIFY(saved().contains(warning ? "WarningDefaultData=1\r\n" : "WarningDefaultData=0\r\n"));
    }

    // "Применить" writes the whole file anew, also when nothing changed.
    void applyRewritesTheWholeFile()
    {
        // The comment and the unknown key Mine must be dropped. The rewritten file starts with
        // [Usb-to-CAN] and fills [Parameters] with defaults such as ShowLoading=500.
        load("; notes\n[Usb-to-CAN]\nUsb_TotalPaket=77\nMine=1\n");
        TSettingsForm form;
        form.show();
        form.btnOK->click();
        const QByteArray file = saved();
        QVERIFY(file.startsWith("[Usb-to-CAN]\r\nUsb_TotalPaket=77\r\n"));
        QVERIFY(!file.contains("Mine"));
        QVERIFY(!file.contains("notes"));
        QVERIFY(file.contains("[Parameters]\r\nShowLoading=500\r\n"));
    }

    void cancelAndCloseBoxKeepTheSettings_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Отмена") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndCloseBoxKeepTheSettings()
    {
        QFETCH(bool, closeBox);
        load("[Usb-to-CAN]\nUsb_NoDevice=3\n");
        // The file is removed after loading, so any write during cancel or close would show up as
        // the file coming back.
        QVERIFY(QFile::remove(iniPath()));
        TSettingsForm form;
        form.show();
        // A changed value that must reach neither the global nor the file.
        form.CSpinEdit_Device->setValue(9);
        if (closeBox)
            form.close();
        else
            form.btnCancel->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(Usb_NoDevice, 3);
        QVERIFY(!QFile::exists(iniPath()));
    }

    void typedAdapterNumberIsBoundWhenLeft()
    {
        // Resets the globals so the adapter number starts from a known value.
        CSettings().SetDefaults();
        TSettingsForm form;
        form.show();
        // The window must be active for the focus changes below to take effect.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *line = form.CSpinEdit_Device->findChild<QLineEdit *>();
        form.CSpinEdit_Device->setFocus();
        line->selectAll();
        // Typed text above the maximum stays as typed while the field has focus. Moving focus away
        // bounds it to 255, and OK stores the bounded value.
        QTest::keyClicks(line, QStringLiteral("300"));
        QCOMPARE(line->text(), QStringLiteral("300"));
        form.CSpinEdit_ShowLoading->setFocus();
        QTRY_COMPARE(form.CSpinEdit_Device->text(), QStringLiteral("255"));
        form.btnOK->click();
        QCOMPARE(Usb_NoDevice, 255);
    }

    // A file that cannot be written: the error is shown, the values are stored and the dialog
    // stays open.
    void writeErrorKeepsTheDialogOpen()
    {
        CSettings().SetDefaults();
        // A directory at the file's path makes the write fail.
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("Tornel.ini")));
        TSettingsForm form;
        form.show();
        form.CSpinEdit_Device->setValue(12);
        form.CSpinEdit_ShowLoading->setValue(3000);
        // Set up before OK is pressed, so the error box raised during the click is answered.
        ModalAnswerer answers;
        answers.click(QStringLiteral("OK"));
        form.btnOK->click();
        QCOMPARE(answers.windows().size(), 1);
        QVERIFY2(answers.windows().first().text.contains(QStringLiteral("Tornel.ini")),
                 qPrintable(answers.windows().first().text));
        // The dialog stays open and the globals already hold the new values, while the directory
        // is left in place.
        QVERIFY(form.isVisible());
        QCOMPARE(Usb_NoDevice, 12);
        QCOMPARE(ShowLoading, 3000);
        QVERIFY(QFileInfo(iniPath()).isDir());
    }
};

QTEST_MAIN(SettingsFormTest)
#include "tst_settingsform.moc"
