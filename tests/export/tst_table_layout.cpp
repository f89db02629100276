#include "export/TableLayout.h"

#include <QGuiApplication>
#include <QTest>
#include <numeric>

using namespace WordExport;

namespace {

// A one-row table of these texts, the first `names` of them naming the row.
Table row(const QStringList &texts, int names = 0)
{
    Table table(QStringLiteral("Т"), 1, int(texts.size()), names);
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
    return widest + 2 * CellMargin;
}

} // namespace

// Tables on paper: whole texts while they fit, then wrapped between words, then split into
// pieces that repeat the names of the rows; never wider than the page, no word broken.
class TableLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void fitsTheText()
    {
        const Table table = row({QStringLiteral("Конфигурационные параметры"), QStringLiteral("1"), QString()}, 1);
        const std::vector<TablePiece> pieces = LayOut(table, 14570);
        QCOMPARE(pieces.size(), std::size_t(1));
        QCOMPARE(pieces[0].columns, (std::vector<int>{0, 1, 2}));
        const std::vector<int> &widths = pieces[0].widths;
        QVERIFY(widths[0] >= TextWidth(table.cell(0, 0).text) + 2 * CellMargin);
        QVERIFY(widths[0] > widths[1]);
        QCOMPARE(widths[1], widths[2]);
        QVERIFY(widths[1] >= TextWidth(QStringLiteral("10")) + 2 * CellMargin);
    }

    void narrowed_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("names");
        QTest::addColumn<int>("usable");
        QTest::addColumn<int>("pieces");
        const QString longText = QStringLiteral("Задержка взятия на охрану после закрытия двери");
        QTest::newRow("wrapped between words")
            << QStringList{longText, longText, QStringLiteral("+")} << 1 << 8000 << 1;
        QStringList numbers{QStringLiteral("Конфигурационные параметры")};
        for (int c = 0; c < 20; ++c)
            numbers << QString::number(100 + c);
        QTest::newRow("numbers split off, names repeated") << numbers << 1 << 12000 << 2;
        QTest::newRow("no names, every column whole") << QStringList(60, QStringLiteral("12345")) << 0 << 14570 << 4;
        QStringList keys{QStringLiteral("10"), QStringLiteral("Охранник Петров №18"), QStringLiteral("0000010A9F3C")};
        for (int k = 0; k < 32; ++k)
            keys << QStringLiteral("ШС%1 Взятие").arg(k + 1);
        QTest::newRow("two name columns") << keys << 2 << 14570 << 3;
    }

    void narrowed()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, names);
        QFETCH(int, usable);
        QFETCH(int, pieces);
        const std::vector<TablePiece> laid = LayOut(row(texts, names), usable);
        QCOMPARE(int(laid.size()), pieces);
        std::vector<int> shown;
        for (const TablePiece &piece : laid) {
            QCOMPARE(piece.widths.size(), piece.columns.size());
            QVERIFY(int(piece.columns.size()) > names);
            QVERIFY(total(piece.widths) <= usable);
            for (std::size_t i = 0; i < piece.columns.size(); ++i) {
                QVERIFY(piece.widths[i] >= longestWord(texts[piece.columns[i]]));
                if (int(i) < names)
                    QCOMPARE(piece.columns[i], int(i));
                else
                    shown.push_back(piece.columns[i]);
            }
        }
        // The columns beyond the names once each, in order.
        std::vector<int> expected(std::size_t(texts.size() - names));
        std::iota(expected.begin(), expected.end(), names);
        QCOMPARE(shown, expected);
        // Texts that wrap take the room the page has.
        if (pieces == 1)
            QVERIFY(total(laid[0].widths) > usable * 9 / 10);
    }

    // Groups of columns: kept whole in a piece while they fit one, cut evenly when they do not.
    void groups_data()
    {
        QTest::addColumn<int>("columns");            // beside the one that names the row
        QTest::addColumn<QList<int>>("groupStarts"); // where groups after the first begin
        QTest::addColumn<int>("fitting");            // how many of them a piece has room for
        QTest::addColumn<QList<QList<int>>>("pieces");
        QTest::newRow("two groups fit one piece")
            << 6 << QList<int>{4} << 6 << QList<QList<int>>{{0, 1, 2, 3, 4, 5, 6}};
        QTest::newRow("the second group in a piece of its own")
            << 6 << QList<int>{3} << 4 << QList<QList<int>>{{0, 1, 2}, {0, 3, 4, 5, 6}};
        QTest::newRow("no groups: cut where the page ends, evenly")
            << 6 << QList<int>{} << 4 << QList<QList<int>>{{0, 1, 2, 3}, {0, 4, 5, 6}};
        QTest::newRow("a wide group cut evenly, the next whole apart")
            << 12 << QList<int>{11} << 4
            << QList<QList<int>>{{0, 1, 2, 3, 4}, {0, 5, 6, 7}, {0, 8, 9, 10}, {0, 11, 12}};
        QTest::newRow("a small group beside the last piece of a wide one")
            << 11 << QList<int>{11} << 4 << QList<QList<int>>{{0, 1, 2, 3, 4}, {0, 5, 6, 7}, {0, 8, 9, 10, 11}};
        QTest::newRow("three groups, the middle one wide")
            << 9 << QList<int>{2, 8} << 4 << QList<QList<int>>{{0, 1}, {0, 2, 3, 4}, {0, 5, 6, 7}, {0, 8, 9}};
        QTest::newRow("starts outside the table or twice ignored")
            << 6 << QList<int>{0, 1, 4, 4, 7, 9} << 4 << QList<QList<int>>{{0, 1, 2, 3}, {0, 4, 5, 6}};
    }

    void groups()
    {
        QFETCH(int, columns);
        QFETCH(QList<int>, groupStarts);
        QFETCH(int, fitting);
        QFETCH(QList<QList<int>>, pieces);
        Table table = row(QStringList{QStringLiteral("Имя")} + QStringList(columns, QStringLiteral("12345")), 1);
        for (int start : groupStarts)
            table.startGroup(start);
        // Room for `fitting` columns and half of one more, whatever the rounding of widths.
        const int unit = TextWidth(u"12345") + 2 * CellMargin;
        const int usable = std::max(TextWidth(u"00"), TextWidth(u"Имя")) + 2 * CellMargin + fitting * unit + unit / 2;
        QList<QList<int>> laid;
        for (const TablePiece &piece : LayOut(table, usable)) {
            laid << QList<int>(piece.columns.begin(), piece.columns.end());
            QVERIFY(total(piece.widths) <= usable);
        }
        QCOMPARE(laid, pieces);
    }

    // A column kept on one line takes its whole text, also where the page is too narrow for
    // every text on one line; a text wider than a third of the page still breaks.
    void keptOnOneLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("a key's name") << QStringLiteral("<ключ> №1") << true << true;
        QTest::newRow("a user's name") << QStringLiteral("Охранник Петров №18") << true << true;
        QTest::newRow("not kept") << QStringLiteral("<ключ> №1") << false << false;
        QTest::newRow("wider than a third") << QString(60, QChar(u'Ж')) + QStringLiteral(" №1") << true << false;
    }

    void keptOnOneLine()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        QFETCH(bool, oneLine);
        constexpr int Usable = 14570;
        QStringList texts{QStringLiteral("12"), name, QStringLiteral("0000010A9F3C")};
        for (int k = 0; k < 16; ++k)
            texts << QStringLiteral("ШС%1 Взятие").arg(k + 1);
        Table table = row(texts, 2);
        if (kept)
            table.keepOnOneLine(1);
        const std::vector<TablePiece> laid = LayOut(table, Usable);
        QVERIFY(laid.size() > 1);
        for (const TablePiece &piece : laid) {
            QCOMPARE(piece.columns[1], 1);
            QCOMPARE(piece.widths[1] >= TextWidth(name) + 2 * CellMargin, oneLine);
            QVERIFY(piece.widths[1] >= longestWord(name) || !oneLine);
            QVERIFY(total(piece.widths) <= Usable);
        }
    }

    // A word wider than a third of the page breaks in the name column; the values keep theirs.
    void overlongName()
    {
        const QString name(200, QChar(u'Ш'));
        const std::vector<TablePiece> laid = LayOut(row({name, QStringLiteral("Неисправность")}, 1), 14570);
        QCOMPARE(laid.size(), std::size_t(1));
        QVERIFY(laid[0].widths[0] >= 14570 / 3);
        QVERIFY(laid[0].widths[1] >= longestWord(QStringLiteral("Неисправность")));
        QVERIFY(total(laid[0].widths) <= 14570);
    }
};

QTEST_MAIN(TableLayoutTest)
#include "tst_table_layout.moc"
