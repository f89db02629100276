// The faces the windows were laid out for, once the program has loaded its fonts: Tahoma 8 pt
// wherever a window names no font, MS Sans Serif where the message box and the About window ask
// for it.

#include "app/AboutForm.h"
#include "app/MessageDialog.h"
#include "catalogue/SelectDeviceForm.h"
#include "platform/Tahoma.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

class FontsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(Tahoma::load()); }

    void unnamedFontsAreTahoma()
    {
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(QApplication::font().pointSize(), 8);
        TSelectDeviceForm selection(nullptr, false);
        for (QWidget *control : {static_cast<QWidget *>(selection.RadioGroup1), static_cast<QWidget *>(selection.btnSelect)})
            QCOMPARE(QFontInfo(control->font()).family(), QStringLiteral("Tahoma"));
        QTabWidget tabs;
        QCOMPARE(QFontInfo(tabs.font()).family(), QStringLiteral("Tahoma"));
    }

    void messageBoxAndAboutAreMsSansSerif()
    {
        TMessageDialogForm box;
        QCOMPARE(QFontInfo(box.txtMessage->font()).family(), QStringLiteral("MS Sans Serif"));
        TAboutForm about;
        QCOMPARE(QFontInfo(about.Label_Version->font()).family(), QStringLiteral("MS Sans Serif"));
    }
};

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
