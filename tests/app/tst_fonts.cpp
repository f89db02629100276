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

// A text drawn on a white page, its base line at `baseLine`.
QImage textPage(const QFont &font, const QString &text, int *baseLine = nullptr)
{
    const QFontMetrics metrics(font);
    QImage page(metrics.horizontalAdvance(text) + metrics.height(), 2 * metrics.height(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int base = metrics.height() + metrics.ascent() / 2;
    painter.drawText(metrics.height() / 2, base, text);
    painter.end();
    if (baseLine)
        *baseLine = base;
    return page;
}

double textInk(const QFont &font, const QString &text)
{
    return ink(textPage(font, text));
}

// The middle of the ink across rows `top` to `bottom` of a page.
double inkMiddle(const QImage &page, int top, int bottom)
{
    double dark = 0;
    double moment = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < page.width(); ++x) {
            const int pixel = 255 - qGray(page.pixel(x, y));
            dark += pixel;
            moment += double(pixel) * x;
        }
    return dark > 0 ? moment / dark : 0;
}

// How far the small letters of a text lean right from their feet to their tops, in pixels.
double lean(const QFont &font, const QString &text)
{
    int base = 0;
    const QImage page = textPage(font, text, &base);
    const int top = base - QFontMetrics(font).xHeight();
    const int band = qMax(1, (base - top) / 4);
    return inkMiddle(page, top, top + band) - inkMiddle(page, base - band, base - 1);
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
        for (QWidget *control :
             {static_cast<QWidget *>(selection.RadioGroup1), static_cast<QWidget *>(selection.btnSelect)})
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
        QVERIFY2(boldInk > BoldInk * regularInk,
                 qPrintable(QStringLiteral("bold %1, regular %2").arg(boldInk).arg(regularInk)));
    }

    // MS Sans Serif has no bold: the About window's bold lines are struck twice, as Windows does.
    // The program's name is bold in its own face.
    void aboutBoldLinesAreDarker()
    {
        TAboutForm about;
        about.show();
        about.imageAbout->hide(); // the picture under the texts
        for (QLabel *label : {about.Label3, about.Label4, about.Label_Version, about.Label6}) {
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

    // The program's name stands in an informal face that has all its letters, upright: the
    // designed one where the machine has it, else one as informal.
    void aboutNameIsInformalAndUpright()
    {
        TAboutForm about;
        const QFont font = about.Label6->font();
        const QFontInfo face(font);
        QVERIFY2(QStringList({"Comic Sans MS", "Comfortaa"}).contains(face.family()), qPrintable(face.family()));
        QVERIFY(face.bold());
        QCOMPARE(face.style(), QFont::StyleNormal);
        const QString name = about.Label6->text();
        QCOMPARE(name, QStringLiteral("программатор"));
        const QFontMetrics metrics(font);
        for (const QChar letter : name)
            QVERIFY2(metrics.inFont(letter), qPrintable(QString(letter)));
        // Drawn, its letters of upright shape lean less than half as far as they do slanted.
        const QString symmetric = QStringLiteral("пом");
        const double upright = lean(font, symmetric);
        const double slanted = lean(italic(font), symmetric);
        QVERIFY2(qAbs(upright) < slanted / 2,
                 qPrintable(QStringLiteral("upright %1, slanted %2").arg(upright).arg(slanted)));
    }
};

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
