// The faces the windows were laid out for, once the program has loaded its fonts: Tahoma 8 pt
// wherever a window names no font, MS Sans Serif where the message box and the About window ask
// for it, and their bold texts drawn bold.

#include "app/AboutForm.h"
#include "app/MessageDialog.h"
#include "catalogue/SelectDeviceForm.h"
#include "platform/Tahoma.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

Q_DECLARE_METATYPE(QFont)

namespace {

// Bold must stand out plainly, not by a stray pixel.
constexpr double BoldInk = 1.25;

// How much a drawing darkens its white page, in pixels of full black.
double ink(const QImage &page)
{
    double dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += 255 - qGray(page.pixel(x, y));
    return dark / 255;
}

double textInk(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    QImage page(metrics.horizontalAdvance(text) + metrics.height(), 2 * metrics.height(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(metrics.height() / 2, metrics.height() + metrics.ascent() / 2, text);
    painter.end();
    return ink(page);
}

// A label as its window shows it, on a white page: drawn with the window, as the screen draws it.
double labelInk(QLabel &label)
{
    QWidget &window = *label.window();
    QImage page(window.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    window.render(&page, QPoint(), QRegion(), QWidget::DrawChildren);
    return ink(page.copy(label.geometry().adjusted(0, 0, 2, 0)));
}

QFont italic(QFont font)
{
    font.setItalic(true);
    return font;
}

QFont bold(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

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

    // Each bold Tahoma of the windows, as they make it, darker than the same font regular.
    void boldTahomaIsDarker_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("device name") << Tahoma::pixelFont(13, true);
        QTest::newRow("progress heading") << italic(Tahoma::pixelFont(19, true));
        QTest::newRow("key page labels") << Tahoma::font(10, true);
        QTest::newRow("settings labels") << Tahoma::pixelFont(11, true);
        QTest::newRow("service version") << bold(Tahoma::font(8));
    }

    void boldTahomaIsDarker()
    {
        QFETCH(QFont, font);
        QFont regular = font;
        regular.setBold(false);
        const QString text = QStringLiteral("Взятие Снятие ШС 16 Версия 1.0.10.6");
        const double boldInk = textInk(font, text);
        const double regularInk = textInk(regular, text);
        QVERIFY2(boldInk > BoldInk * regularInk, qPrintable(QStringLiteral("bold %1, regular %2").arg(boldInk).arg(regularInk)));
    }

    // MS Sans Serif has no bold: the About window's bold lines are struck twice, as Windows does.
    void aboutBoldLinesAreDarker()
    {
        TAboutForm about;
        about.show();
        about.imageAbout->hide(); // the picture under the texts
        for (QLabel *label : {about.Label3, about.Label4, about.Label_Version}) {
            QWidget window;
            auto *regular = new QLabel(label->text(), &window);
            QFont font = label->font();
            font.setBold(false);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
            regular->setFont(font);
            regular->adjustSize();
            window.resize(regular->size() + QSize(2, 0));
            const double boldInk = labelInk(*label);
            const double regularInk = labelInk(*regular);
            QVERIFY2(boldInk > BoldInk * regularInk,
                     qPrintable(label->text() + QStringLiteral(": bold %1, regular %2").arg(boldInk).arg(regularInk)));
        }
    }
};

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
