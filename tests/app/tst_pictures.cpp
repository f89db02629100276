/*
 * Checks through QtTest that each picture list gives an icon at its stated size for every index
 * below its count and a null icon outside that range, and that the single pictures have fixed
 * sizes. The data function pairs each list's count and pixel size with the function that fetches
 * one entry, so one test body serves all five lists. A separate case compares the Active and
 * Disabled modes of a toolbar icon with the entries of the hot and disabled lists.
 */
#include "app/Pictures.h"

#include <QTest>

// The pictures are compiled into every program that links the core; a list that lost a picture
// or a link that dropped the resources shows here, not as blank buttons in the field.
class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void everyListIsComplete_data();
    void everyListIsComplete();
    void toolBarIconCarriesItsHotAndDisabledPictures();
    void singlePicturesHaveTheirSizes();
};

void PicturesTest::everyListIsComplete_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("size");
    // A std::function column lets each row carry the lookup itself, so a row says how to fetch an
    // entry as well as how many entries there must be.
    QTest::addColumn<std::function<QIcon(int)>>("list");
    QTest::newRow("ilMenu") << int(Pictures::MenuImageCount) << 16 << std::function<QIcon(int)>(Pictures::menuIcon);
    QTest::newRow("ilToolBar") << int(Pictures::ToolBarImageCount) << 32
                               << std::function<QIcon(int)>(Pictures::toolBarIcon);
    QTest::newRow("ilToolBarHot") << int(Pictures::ToolBarImageCount) << 32
                                  << std::function<QIcon(int)>(Pictures::toolBarHotIcon);
    QTest::newRow("ilToolBarDis") << int(Pictures::ToolBarImageCount) << 32
                                  << std::function<QIcon(int)>(Pictures::toolBarDisabledIcon);
    QTest::newRow("ilConfig") << int(Pictures::TreeImageCount) << 24 << std::function<QIcon(int)>(Pictures::treeIcon);
}

void PicturesTest::everyListIsComplete()
{
    QFETCH(int, count);
    QFETCH(int, size);
    QFETCH(std::function<QIcon(int)>, list);
    // Every index from 0 to count - 1 must offer a square of exactly the row's size, for example
    // 16x16 for a menu entry; the failing index is printed so the missing picture can be found.
    for (int index = 0; index < count; ++index) {
        const QList<QSize> sizes = list(index).availableSizes();
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(index)));
    }
    // count is one past the last entry, so both ends of the range must be checked by the lookup;
    // -555 tries a value far below zero.
    QVERIFY(list(count).isNull());
    QVERIFY(list(-1).isNull());
    QVERIFY(list(-555).isNull());
}

void PicturesTest::toolBarIconCarriesItsHotAndDisabledPictures()
{
    const QIcon icon = Pictures::toolBarIcon(Pictures::toolRead);
    const QImage normal = icon.pixmap(32, QIcon::Normal).toImage();
    const QImage hot = icon.pixmap(32, QIcon::Active).toImage();
    const QImage disabled = icon.pixmap(32, QIcon::Disabled).toImage();
    // Images are compared pixel by pixel: the Active mode must be the hot list's picture and the
    // Disabled mode the disabled list's picture.
    QCOMPARE(hot, Pictures::toolBarHotIcon(Pictures::toolRead).pixmap(32).toImage());
    QCOMPARE(disabled, Pictures::toolBarDisabledIcon(Pictures::toolRead).pixmap(32).toImage());
    // Without these two checks, an icon that repeated its normal picture in every mode would still
    // pass if the hot and disabled lists held that same picture.
    QVERIFY(hot != normal);
    QVERIFY(disabled != normal);
}

void PicturesTest::singlePicturesHaveTheirSizes()
{
    // Kinds 0 to 3 give 64x64 pictures and kinds 4 and 7 give null ones, so exactly four dialog
    // kinds exist.
    for (int kind = 0; kind < 4; ++kind)
        QCOMPARE(Pictures::dialogPicture(kind).size(), QSize(64, 64));
    QVERIFY(Pictures::dialogPicture(4).isNull());
    QVERIFY(Pictures::dialogPicture(7).isNull());
    QCOMPARE(Pictures::aboutPicture().size(), QSize(350, 300));
    // Every button glyph listed here must offer a 16x16 size.
    for (auto glyph : {Pictures::ButtonGlyph::OK, Pictures::ButtonGlyph::Cancel, Pictures::ButtonGlyph::Yes,
                       Pictures::ButtonGlyph::No, Pictures::ButtonGlyph::Apply, Pictures::ButtonGlyph::Select,
                       Pictures::ButtonGlyph::ReadCode, Pictures::ButtonGlyph::Close, Pictures::ButtonGlyph::Search})
        QVERIFY(Pictures::buttonIcon(glyph).availableSizes().contains(QSize(16, 16)));
    QVERIFY(Pictures::programIcon().availableSizes().contains(QSize(64, 64)));
}

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
