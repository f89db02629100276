#include "DocxDump.h"
#include "SixteenLoops.h"

#include "export/DocxWriter.h"
#include "export/ShownConfiguration.h"
#include "platform/WholeFile.h"
#include "support/ProgramFolder.h"

#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// At this pixel size one pixel of advance is one twip of text set at 10 pt.
constexpr int TwipsAt10pt = 200;

// The width of a text in a face, in twips at 10 pt.
double width(const QRawFont &face, const QString &text)
{
    double total = 0;
    for (const QPointF &advance : face.advancesForGlyphIndexes(face.glyphIndexesForString(text)))
        total += advance.x();
    return total;
}

QStringList words(const QString &text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

int number(const QJsonValue &value)
{
    return value.toInt();
}

} // namespace

// The column widths of an exported 16-loop device, read from the document and measured with
// the faces that set it: no number, code, password or single word is wider than its column,
// and a table too wide for the page comes in pieces that repeat the names of the rows.
class WordWidthsTest : public QObject {
    Q_OBJECT
private:
    ProgramFolder folder;
    QTemporaryDir work;
    QJsonObject dump;

    // The exported tables with this caption, in order.
    QList<QJsonObject> tables(const QString &caption) const
    {
        QList<QJsonObject> found;
        const QJsonArray body = dump[QStringLiteral("body")].toArray();
        for (int i = 1; i < body.size(); ++i)
            if (body[i][QStringLiteral("kind")].toString() == QLatin1String("tbl") &&
                body[i - 1][QStringLiteral("text")].toString() == caption)
                found << body[i].toObject();
        return found;
    }

private slots:
    void initTestCase()
    {
        TMainForm form;
        SixteenLoops::Fixture device;
        device.show(form);
        const QString path = work.filePath(QStringLiteral("16.docx"));
        QCOMPARE(writeWholeFile(path, WordExport::Docx(WordExport::ShownConfiguration(form))), QString());
        dump = DocxDump::read(path);
        QVERIFY(!dump.isEmpty());
    }

    void everyWordFitsItsColumn_data()
    {
        QTest::addColumn<QString>("file");
        // The face the document names: Debian's fonts-wine carries it.
        QTest::newRow("Tahoma") << QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
        // What LibreOffice sets in its place where fontconfig lists no Tahoma.
        QTest::newRow("DejaVu Sans") << QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    }

    void everyWordFitsItsColumn()
    {
        QFETCH(QString, file);
        const QRawFont face(file, TwipsAt10pt);
        QVERIFY2(face.isValid(), qPrintable(file));
        const QJsonObject page = dump[QStringLiteral("page")].toObject();
        const int usable = number(page[QStringLiteral("width")]) - number(page[QStringLiteral("left")]) -
                           number(page[QStringLiteral("right")]);
        int checked = 0;
        for (const QJsonValue &each : DocxDump::blocks(dump, QStringLiteral("tbl"))) {
            const QJsonObject table = each.toObject();
            const QJsonObject margins = table[QStringLiteral("cell_margins")].toObject();
            const int margin = number(margins[QStringLiteral("left")]) + number(margins[QStringLiteral("right")]);
            QVERIFY(margin > 0);
            const QJsonArray widths = table[QStringLiteral("widths")].toArray();
            int total = 0;
            for (const QJsonValue &column : widths)
                total += number(column);
            QVERIFY2(total <= usable, qPrintable(QStringLiteral("%1 > %2").arg(total).arg(usable)));
            for (int row = 0; row < table[QStringLiteral("rows")].toArray().size(); ++row)
                for (int column = 0; column < widths.size(); ++column)
                    for (const QString &word : words(DocxDump::text(table, row, column))) {
                        const double room = number(widths[column]) - margin;
                        QVERIFY2(width(face, word) <= room,
                                 qPrintable(QStringLiteral("«%1» (row %2, column %3): %4 > %5")
                                                .arg(word)
                                                .arg(row)
                                                .arg(column)
                                                .arg(width(face, word))
                                                .arg(room)));
                        ++checked;
                    }
        }
        QVERIFY(checked > 500);
    }

    // The names of keys stand on one line: "<ключ> №1" is not torn from its number, whatever
    // the page holds beside it.
    void namesOnOneLine_data() { everyWordFitsItsColumn_data(); }

    void namesOnOneLine()
    {
        QFETCH(QString, file);
        const QRawFont face(file, TwipsAt10pt);
        QVERIFY2(face.isValid(), qPrintable(file));
        QStringList names;
        for (const QJsonObject &piece : tables(ShownDevice::KeyTableName)) {
            const QJsonObject margins = piece[QStringLiteral("cell_margins")].toObject();
            const int room = number(piece[QStringLiteral("widths")].toArray()[1]) -
                             number(margins[QStringLiteral("left")]) - number(margins[QStringLiteral("right")]);
            for (int row = 0; row < piece[QStringLiteral("rows")].toArray().size(); ++row) {
                const QString name = DocxDump::text(piece, row, 1);
                QVERIFY2(width(face, name) <= room,
                         qPrintable(QStringLiteral("«%1»: %2 > %3").arg(name).arg(width(face, name)).arg(room)));
                names << name;
            }
        }
        QVERIFY(names.contains(QStringLiteral("<ключ> №1")));
    }

    // Every piece repeats the columns that name the rows; the others follow in order, each once.
    void piecesRepeatTheRowNames_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("names");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("split");
        QTest::newRow("loops: numbers and flags fit") << QStringLiteral("Шлейфы") << 1 << 8 << 17 << false;
        QTest::newRow("outputs: list names") << QStringLiteral("Выходы") << 1 << 3 << 17 << true;
        QTest::newRow("keys") << ShownDevice::KeyTableName << 2 << SixteenLoops::Keys + 1 << 2 * SixteenLoops::Loops + 4
                              << true;
        QTest::newRow("passwords") << ShownDevice::PasswordTableName << 2 << SixteenLoops::Passwords + 1
                                   << SixteenLoops::Loops + 7 << true;
    }

    void piecesRepeatTheRowNames()
    {
        QFETCH(QString, caption);
        QFETCH(int, names);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(bool, split);
        const QList<QJsonObject> pieces = tables(caption);
        QCOMPARE(pieces.size() > 1, split);
        QList<QStringList> whole(rows);
        for (const QJsonObject &piece : pieces) {
            QCOMPARE(piece[QStringLiteral("rows")].toArray().size(), rows);
            QVERIFY(number(piece[QStringLiteral("columns")]) > names);
            for (int row = 0; row < rows; ++row) {
                const QStringList texts = DocxDump::row(piece, row);
                if (whole[row].isEmpty())
                    whole[row] = texts.mid(0, names);
                QCOMPARE(texts.mid(0, names), whole[row].mid(0, names));
                whole[row] << texts.mid(names);
            }
            // The arm flags and the disarm flags of the keys go on paper apart, and the loops of
            // the passwords apart from their other columns.
            if (caption == ShownDevice::KeyTableName) {
                const QStringList header = DocxDump::row(piece, 0);
                QVERIFY(header.filter(QStringLiteral("Взятие")).isEmpty() ||
                        header.filter(QStringLiteral("Снятие")).isEmpty());
            } else if (caption == ShownDevice::PasswordTableName) {
                const QStringList header = DocxDump::row(piece, 0).mid(names);
                const qsizetype loops = header.filter(QRegularExpression(QStringLiteral("^ШС\\d+$"))).size();
                QVERIFY2(loops == 0 || loops == header.size(), qPrintable(header.join(u'|')));
            }
        }
        for (const QStringList &texts : whole)
            QCOMPARE(texts.size(), columns);
        if (caption == ShownDevice::KeyTableName) {
            QCOMPARE(whole[0].mid(0, 5), (QStringList{"№ п/п", "Имя ключа", "Номер ключа", "Мастер", "ШС1 Взятие"}));
            QCOMPARE(whole[0].last(), QStringLiteral("ШС16 Снятие"));
            QCOMPARE(whole[10].mid(0, 3), (QStringList{"10", "Охранник Петров №18", "0000010A9F3C"}));
        } else if (caption == ShownDevice::PasswordTableName) {
            QCOMPARE(whole[1].mid(0, 3), (QStringList{"1", "Администратор", "7395"}));
            QCOMPARE(whole[0].last(), QStringLiteral("ШС16"));
        } else {
            QCOMPARE(whole[0].mid(0, 2), (QStringList{"Конфигурационные параметры", "1"}));
            QCOMPARE(whole[0].last(), QStringLiteral("16"));
        }
    }
};

QTEST_MAIN(WordWidthsTest)
#include "tst_word_widths.moc"
