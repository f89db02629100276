/*
 * Checks how ColumnWidths shares a usable width among the columns of a one-row table. With room to
 * spare each text stays whole; the data-driven cases narrow the width and check that the total
 * stays within it yet uses most of it, keeping words whole where the case demands.
 */
#include "export/ColumnWidths.h"

#include <QGuiApplication>
#include <QTest>
#include <numeric>

using namespace WordExport;

namespace {

// A one-row table of these texts.
Table row(const QStringList &texts)
{
    Table table(QStringLiteral("Т"), 1, int(texts.size()));
    for (int column = 0; column < texts.size(); ++column)
        table.cell(0, column).text = texts[column];
    return table;
}

int total(const std::vector<int> &widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

int longestWord(const QString &text)
{
    int widest = 0;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, TextWidth(word));
    // A column that breaks no word needs its widest space-separated word plus a margin on each
    // side; an empty text needs only the two margins.
    return widest + 2 * CellMargin;
}

} // namespace

// Column widths of an exported table: whole texts while they fit, then wrapped between words,
// then the widest columns cut; never wider than the page.
class ColumnWidthsTest : public QObject {
    Q_OBJECT
private slots:
    void fitsTheText()
    {
        const Table table = row({QStringLiteral("Конфигурационные параметры"), QStringLiteral("1"), QString()});
        const std::vector<int> widths = ColumnWidths(table, 14570);
        QVERIFY(widths[0] >= TextWidth(table.cell(0, 0).text) + 2 * CellMargin);
        QVERIFY(widths[0] > widths[1]);
        // The one-character column and the empty one get the same width: a narrow column has a
        // floor of at least two digits.
        QCOMPARE(widths[1], widths[2]);
        QVERIFY(widths[1] >= TextWidth(QStringLiteral("10")) + 2 * CellMargin);
    }

    void narrowed_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("usable");
        QTest::addColumn<bool>("wordsWhole");
        const QString longText = QStringLiteral("Задержка взятия на охрану после закрытия двери");
        QTest::newRow("wrapped between words") << QStringList{longText, longText, QStringLiteral("+")} << 8000 << true;
        QStringList numbers{QStringLiteral("Конфигурационные параметры")};
        for (int c = 0; c < 20; ++c)
            numbers << QString::number(100 + c);
        QTest::newRow("widest cut, numbers whole") << numbers << 14000 << false;
        QTest::newRow("every column scaled") << QStringList(60, QStringLiteral("12345")) << 14570 << false;
    }

    void narrowed()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, usable);
        QFETCH(bool, wordsWhole);
        const std::vector<int> widths = ColumnWidths(row(texts), usable);
        QCOMPARE(int(widths.size()), int(texts.size()));
        QVERIFY(total(widths) <= usable);
        // The total must not shrink far below what the page allows; with usable 8000, it must lie
        // between 7201 and 8000.
        QVERIFY(total(widths) > usable * 9 / 10);
        for (std::size_t i = 0; i < widths.size(); ++i) {
            QVERIFY(widths[i] > 0);
            if (wordsWhole)
                QVERIFY(widths[i] >= longestWord(texts[int(i)]));
        }
        // In this case only the first, long column may fall below its widest word; the three-digit
        // numbers after it stay whole.
        if (QTest::currentDataTag() == QByteArray("widest cut, numbers whole"))
            for (std::size_t i = 1; i < widths.size(); ++i)
                QVERIFY(widths[i] >= longestWord(texts[int(i)]));
    }
};

QTEST_MAIN(ColumnWidthsTest)
#include "tst_column_widths.moc"
