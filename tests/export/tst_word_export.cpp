#include "DocxDump.h"
#include "ShownDevice.h"

#include "app/MessageDialog.h"
#include "export/DocxWriter.h"
#include "export/ExportFile.h"
#include "platform/Exceptions.h"
#include "support/FileContent.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace ShownDevice;

namespace {

const QString NotReadFill = QStringLiteral("BBBBBB");
const QString HeaderFill = QStringLiteral("ECE9D8");
const QString CaptionHeader = QStringLiteral("Конфигурационные параметры");
// The Word tables the fixture device comes out in: its parameter tables in tables of 20 value
// columns, each across the page in pieces, and the key and password tables.
constexpr int PrintedTables = 17;

// The permission bits of a file or folder.
int mode(const QString &path)
{
    struct stat status {};
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

QJsonValue field(const QJsonObject &object, const char *name)
{
    return object[QLatin1String(name)];
}

// The pieces a table too wide for the page came in, put together again: the rows of the first,
// then from each further piece its cells beyond the `names` columns every piece repeats.
QJsonObject joined(const QList<QJsonObject> &pieces, int names)
{
    QJsonArray rows = pieces.value(0)[QStringLiteral("rows")].toArray();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QJsonArray more = pieces[i][QStringLiteral("rows")].toArray();
        for (qsizetype row = 0; row < rows.size() && row < more.size(); ++row) {
            QJsonArray cells = rows[row].toArray();
            const QJsonArray added = more[row].toArray();
            for (qsizetype column = names; column < added.size(); ++column)
                cells.append(added[column]);
            rows[row] = cells;
        }
    }
    return {{QStringLiteral("rows"), rows}, {QStringLiteral("columns"), rows.isEmpty() ? 0 : rows[0].toArray().size()}};
}

} // namespace

// The Word export from the main window: what the document holds, read back by python-docx,
// where it is written, how it is opened, and what the user sees when that fails.
class WordExportTest : public QObject {
    Q_OBJECT
private:
    ProgramFolder folder;
    QTemporaryDir temp;
    QList<QUrl> opened;
    bool openerAnswers = true;
    bool enabledWhileOpening = true;
    QString statusWhileOpening;

    QString documentFolder() const
    {
        return QDir(temp.path()).filePath(QStringLiteral("tornel-word-%1").arg(geteuid()));
    }

    QStringList documents() const
    {
        QStringList paths;
        for (const QFileInfo &file : QDir(documentFolder()).entryInfoList({QStringLiteral("*")}, QDir::Files))
            paths << file.filePath();
        return paths;
    }

    // Runs the command as the user does; the message boxes it shows are answered with OK.
    QList<ModalAnswerer::Window> exportWord(TMainForm &form)
    {
        ModalAnswerer answerer;
        for (int i = 0; i < 3; ++i)
            answerer.click(QStringLiteral("btnOK"));
        form.actExportWord->trigger();
        return answerer.windows();
    }

    // Shows the fixture device, lets `change` edit the pages, exports and reads the document.
    QJsonObject exportShown(Fixture &device, const std::function<void(TMainForm &)> &change = {})
    {
        TMainForm form;
        device.show(form);
        if (change)
            change(form);
        return exportAndRead(form);
    }

    QJsonArray exportedTables(Fixture &device, const std::function<void(TMainForm &)> &change = {})
    {
        return DocxDump::blocks(exportShown(device, change), QStringLiteral("tbl"));
    }

    // The document's tables by caption, the pieces of a table too wide for the page put
    // together again; a parameter table split by the 20-column rule is one table.
    QMap<QString, QJsonObject> exportedByCaption(Fixture &device, const std::function<void(TMainForm &)> &change = {})
    {
        const QJsonArray body = exportShown(device, change)[QStringLiteral("body")].toArray();
        QMap<QString, QList<QJsonObject>> pieces;
        for (qsizetype i = 1; i < body.size(); ++i)
            if (body[i][QStringLiteral("kind")].toString() == QLatin1String("tbl"))
                pieces[body[i - 1][QStringLiteral("text")].toString()] << body[i].toObject();
        QMap<QString, QJsonObject> tables;
        for (auto each = pieces.cbegin(); each != pieces.cend(); ++each) {
            const bool list = each.key() == KeyTableName || each.key() == PasswordTableName;
            tables[each.key()] = joined(each.value(), list ? 2 : 1);
        }
        return tables;
    }

    QJsonObject exportAndRead(TMainForm &form)
    {
        const auto boxes = exportWord(form);
        if (!boxes.isEmpty())
            qWarning().noquote() << "box:" << boxes[0].text;
        const QStringList written = documents();
        return written.size() == 1 && boxes.isEmpty() ? DocxDump::read(written[0]) : QJsonObject();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(temp.isValid());
        // Documents go to the temp location: this test's own.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        WordExport::SetOpener([this](const QUrl &url) {
            opened << url;
            enabledWhileOpening = MainForm && MainForm->isEnabled();
            statusWhileOpening = MainForm ? MainForm->StatusText() : QString();
            return openerAnswers;
        });
    }

    void init()
    {
        opened.clear();
        openerAnswers = true;
        QDir(documentFolder()).removeRecursively();
        QFile::remove(documentFolder());
    }

    void cleanupTestCase() { WordExport::SetOpener({}); }

    void noDeviceShown()
    {
        TMainForm form;
        QVERIFY(form.actExportWord->isEnabled());
        const auto boxes = exportWord(form);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Нет данных, выберите прибор!"));
        QCOMPARE(boxes[0].kind, int(dkInformation));
        QVERIFY(opened.isEmpty());
        QVERIFY(!QFileInfo::exists(documentFolder()));
        QCOMPARE(form.StatusText(), QString());
    }

    void pageAndParagraphs()
    {
        Fixture device;
        const QJsonObject dump = exportShown(device);
        QVERIFY(!dump.isEmpty());

        const QJsonObject page = dump[QStringLiteral("page")].toObject();
        QCOMPARE(field(page, "width").toInt(), 16838);
        QCOMPARE(field(page, "height").toInt(), 11906);
        QCOMPARE(field(page, "orientation").toString(), QStringLiteral("LANDSCAPE"));
        QCOMPARE(field(page, "top").toInt(), 800);
        QCOMPARE(field(page, "left").toInt(), 1134);

        // Title, an empty paragraph, then caption, table and an empty paragraph for each table.
        const QJsonArray body = dump[QStringLiteral("body")].toArray();
        const QJsonObject title = body[0].toObject();
        QCOMPARE(field(title, "text").toString(), QStringLiteral("Конфигурация прибора ") + Name + u' ');
        QVERIFY(field(title, "bold").toBool());
        QCOMPARE(field(title, "size").toDouble(), 16.0);
        QCOMPARE(field(title, "line_spacing").toDouble(), 1.5);
        QCOMPARE(field(body[1].toObject(), "text").toString(), QString());
        QVERIFY(!field(title, "keep_next").toBool());
        QStringList kinds;
        for (const QJsonValue &block : body)
            kinds << block[QStringLiteral("kind")].toString();
        const int tables = int(DocxDump::blocks(dump, QStringLiteral("tbl")).size());
        QStringList expected{QStringLiteral("p"), QStringLiteral("p")};
        for (int i = 0; i < tables; ++i)
            expected << QStringLiteral("p") << QStringLiteral("tbl") << QStringLiteral("p");
        expected << QStringLiteral("sectPr");
        QCOMPARE(kinds, expected);
        for (int i = 0; i < tables; ++i) {
            const QJsonObject caption = body[2 + 3 * i].toObject();
            QCOMPARE(field(caption, "size").toDouble(), 16.0);
            QVERIFY(!field(caption, "bold").toBool());
            QCOMPARE(field(caption, "align").toString(), QStringLiteral("LEFT"));
            QCOMPARE(field(caption, "line_spacing").toDouble(), 1.5);
            // A caption goes onto the page of its table; the paragraph after a table does not
            // pull the next caption along.
            QVERIFY(field(caption, "keep_next").toBool());
            QVERIFY(!field(body[4 + 3 * i].toObject(), "keep_next").toBool());
        }

        // Tables of every kind in catalogue order; wide ones in tables of 20 value columns, each
        // of them across the page in two pieces of 10 (20 numbers of 3 digits do not fit); the
        // table without parameters and the table of no page kind left out.
        QStringList captions;
        QList<int> columns;
        for (int i = 0; i < tables; ++i) {
            captions << field(body[2 + 3 * i].toObject(), "text").toString();
            columns << field(body[3 + 3 * i].toObject(), "columns").toInt();
        }
        QStringList expectedCaptions{QStringLiteral("Шлейфы")};
        for (const auto &[columns, pieces] : {std::pair{20, 2}, {21, 3}, {40, 4}, {45, 5}})
            expectedCaptions << QStringList(pieces, tableName(columns));
        expectedCaptions << KeyTableName << PasswordTableName;
        QCOMPARE(captions, expectedCaptions);
        QCOMPARE(columns, (QList<int>{5, 11, 11, 11, 11, 2, 11, 11, 11, 11, 11, 11, 11, 11, 6, 12, 11}));
        QCOMPARE(opened.size(), 1);
    }

    void tableLook()
    {
        Fixture device;
        const QJsonArray tables = exportedTables(device);
        QCOMPARE(tables.size(), PrintedTables);
        for (const QJsonValue &each : tables) {
            const QJsonObject table = each.toObject();
            QCOMPARE(field(table, "layout").toString(), QStringLiteral("fixed"));
            const QJsonObject borders = field(table, "borders").toObject();
            for (const char *side : {"left", "right", "top", "bottom", "insideH", "insideV"}) {
                QCOMPARE(borders[QLatin1String(side)][QStringLiteral("val")].toString(), QStringLiteral("single"));
                QCOMPARE(borders[QLatin1String(side)][QStringLiteral("sz")].toString(), QStringLiteral("4"));
            }
            int width = 0;
            for (const QJsonValue &column : field(table, "widths").toArray()) {
                QVERIFY(column.toInt() > 0);
                width += column.toInt();
            }
            QVERIFY(width <= WordExport::UsableWidth);
            for (const QJsonValue &row : field(table, "rows").toArray())
                for (const QJsonValue &cell : row.toArray()) {
                    QCOMPARE(cell[QStringLiteral("paragraphs")].toInt(), 1);
                    if (!cell[QStringLiteral("text")].toString().isEmpty()) {
                        QCOMPARE(cell[QStringLiteral("font")].toString(), QStringLiteral("Tahoma"));
                        QCOMPARE(cell[QStringLiteral("size")].toDouble(), 10.0);
                        QVERIFY(!cell[QStringLiteral("bold")].toBool());
                    }
                }
            // No row is torn over two pages; the header and the next two rows stay on one page
            // (a cell's paragraph keeps with the row below), the rest may go on, under the
            // header again.
            const QJsonArray rows = field(table, "rows").toArray();
            const QJsonArray whole = field(table, "cant_split").toArray();
            const QJsonArray header = field(table, "header").toArray();
            QCOMPARE(whole.size(), rows.size());
            QCOMPARE(header.size(), rows.size());
            for (qsizetype row = 0; row < rows.size(); ++row) {
                QVERIFY(whole[row].toBool());
                QCOMPARE(header[row].toBool(), row == 0);
                for (const QJsonValue &cell : rows[row].toArray())
                    QCOMPARE(cell[QStringLiteral("keep_next")].toBool(), row < 2 && row + 1 < rows.size());
            }
            // Every header cell shaded and centred.
            for (const QJsonValue &cell : field(table, "rows").toArray()[0].toArray()) {
                QCOMPARE(cell[QStringLiteral("fill")].toString(), HeaderFill);
                QCOMPARE(cell[QStringLiteral("align")].toString(), QStringLiteral("CENTER"));
            }
        }
    }

    // Every value cell of every table, with its not-read mark, also after an edit.
    void parameterCells()
    {
        Fixture device;
        const QMap<QString, QJsonObject> tables = exportedByCaption(device, [](TMainForm &form) {
            // The grids follow the catalogue's tables; the first one is the loops table.
            auto *grid20 = control<ParameterGrid>(form, QStringLiteral("lvQ"), form.PageNumbers[1]);
            QVERIFY(grid20 && grid20->IsNotRead(0, 4));
            QVERIFY(grid20->SetCellText(0, 4, QStringLiteral("777")));
            QVERIFY(grid20->SetCellText(0, 5, QStringLiteral("778")));
        });
        QCOMPARE(tables.size(), 7);

        const QJsonObject loops = tables[QStringLiteral("Шлейфы")];
        QCOMPARE(DocxDump::row(loops, 0), (QStringList{CaptionHeader, "1", "2", "3", "4"}));
        QCOMPARE(DocxDump::row(loops, 1), (QStringList{QStringLiteral("Тип шлейфа"), QStringLiteral("Охранный"),
                                                       QStringLiteral("Пожарный & <пуск>"), QStringLiteral("Охранный"),
                                                       QStringLiteral("Пожарный & <пуск>")}));

        for (int columns : WideTables) {
            const QJsonObject table = tables[tableName(columns)];
            QCOMPARE(field(table, "columns").toInt(), columns + 1);
            // Columns are numbered in the whole table, in every piece.
            QStringList header{CaptionHeader};
            for (int c = 0; c < columns; ++c)
                header << QString::number(c + 1);
            QCOMPARE(DocxDump::row(table, 0), header);
            const QStringList names{QStringLiteral("Задержка, с"), QStringLiteral("Вкл. & <авто>")};
            for (int p = 0; p < 2; ++p) {
                const QJsonObject caption = DocxDump::cell(table, p + 1, 0);
                QCOMPARE(field(caption, "text").toString(), names[p]);
                QCOMPARE(field(caption, "fill").toString(), HeaderFill);
                QCOMPARE(field(caption, "align").toString(), QStringLiteral("LEFT"));
                for (int c = 0; c < columns; ++c) {
                    const QJsonObject cell = DocxDump::cell(table, p + 1, c + 1);
                    QString text = p == 0 ? value(p, c) : (c % 2 ? QStringLiteral(" ") : QStringLiteral("+"));
                    if (columns == 20 && p == 0 && (c == 3 || c == 4))
                        text = c == 3 ? QStringLiteral("777") : QStringLiteral("778");
                    QCOMPARE(field(cell, "text").toString(), text);
                    QCOMPARE(field(cell, "align").toString(), QStringLiteral("CENTER"));
                    if (notRead(c)) {
                        QCOMPARE(field(cell, "fill").toString(), NotReadFill);
                        QCOMPARE(field(cell, "color").toString(), QStringLiteral("808080"));
                    } else {
                        QVERIFY(field(cell, "fill").isNull());
                        QVERIFY(field(cell, "color").isNull());
                    }
                }
            }
        }
    }

    // A catalogue that gives one name to several things (three parameters "Резерв" in each of
    // two tables "Выходы"): each value is printed in its own table, row and column.
    void repeatedNamesInTheirPlaces()
    {
        Trees device;
        device.device = PageTrees::device(device.catalogue, Name, 3);
        device.dataDevice = PageTrees::device(device.data, Name);
        const auto shownValue = [](int table, int parameter, int column) {
            return QString::number(100 * table + 10 * parameter + column + 1);
        };
        for (int t = 0; t < 2; ++t) {
            TreeNode *table = PageTrees::table(device.catalogue, device.device, QStringLiteral("Выходы"),
                                               QStringLiteral("table"), 2, {"01", "02"});
            table->record<CTable>()->can_type = 5 - t;
            TreeNode *dataTable = PageTrees::table(device.data, device.dataDevice, QStringLiteral("Выходы"));
            for (int p = 0; p < 3; ++p) {
                PageTrees::parameter(device.catalogue, table, QStringLiteral("Резерв"), QStringLiteral("числовой"),
                                     QStringLiteral("0"), {0, 1000});
                TreeNode *values =
                    PageTrees::parameter(device.data, dataTable, QStringLiteral("Резерв"), QStringLiteral("числовой"));
                for (int c = 0; c < 2; ++c)
                    PageTrees::value(device.data, values, shownValue(t, p, c));
            }
        }
        TMainForm form;
        device.show(form);
        const QJsonArray tables = DocxDump::blocks(exportAndRead(form), QStringLiteral("tbl"));
        QCOMPARE(tables.size(), 2);
        for (int t = 0; t < 2; ++t)
            for (int p = 0; p < 3; ++p)
                QCOMPARE(DocxDump::row(tables[t].toObject(), p + 1),
                         (QStringList{QStringLiteral("Резерв"), shownValue(t, p, 0), shownValue(t, p, 1)}));
    }

    void keysAndPasswords()
    {
        Fixture device;
        const QMap<QString, QJsonObject> tables = exportedByCaption(device);
        const QJsonObject keys = tables[KeyTableName];
        QCOMPARE(DocxDump::row(keys, 0),
                 (QStringList{"№ п/п", "Имя ключа", "Номер ключа", "Мастер", "ШС1 Взятие", "ШС2 Взятие", "ШС3 Взятие",
                              "ШС4 Взятие", "ШС1 Снятие", "ШС2 Снятие", "ШС3 Снятие", "ШС4 Снятие"}));
        QCOMPARE(DocxDump::row(keys, 1),
                 (QStringList{"1", "Мастер-ключ", "0A0B0C0D0E0F", "+", "+", "+", "+", "+", "+", "+", "+", "+"}));
        QCOMPARE(DocxDump::row(keys, 2),
                 (QStringList{"2", UserKeyName, "0A0B0C0D0E0F", "", "+", "", "", "+", "", "+", "+", ""}));

        const QJsonObject passwords = tables[PasswordTableName];
        QCOMPARE(DocxDump::row(passwords, 0), (QStringList{"№ п/п", "Имя", "Пароль", "Администратор", "Заблокирован",
                                                           "Доступ", "Управляет ШС", "ШС1", "ШС2", "ШС3", "ШС4"}));
        QCOMPARE(DocxDump::row(passwords, 1),
                 (QStringList{"1", "Администратор", "7395", "+", "", "+", "+", "+", "+", "+", "+"}));
        QCOMPARE(DocxDump::row(passwords, 2),
                 (QStringList{"2", OperatorName, OperatorPassword, "", "+", "", "+", "+", "", "+", ""}));
    }

    // A key covering fewer loops than the first keeps its disarm flags under "Снятие".
    void keyWithFewerLoops()
    {
        Fixture device;
        const QMap<QString, QJsonObject> tables = exportedByCaption(device, [](TMainForm &form) {
            auto *keys =
                control<RecordTreeView>(form, QStringLiteral("tvKey"), form.PageNumbers[form.PageNumbers.size() - 2]);
            QVERIFY(keys);
            CKey *key = keys->Items()->top(1)->record<CKey>();
            key->hos_count = 2;
            key->Key_hos = {true, false, false, true};
        });
        QCOMPARE(DocxDump::row(tables[KeyTableName], 2),
                 (QStringList{"2", UserKeyName, "0A0B0C0D0E0F", "", "+", "", "", "", "", "+", "", ""}));
    }

    // A key table too wide for the page is cut between the arm and the disarm flags, each piece
    // under the keys' numbers and names; a half too wide for a page of its own is cut evenly.
    void keyTableCut_data()
    {
        QTest::addColumn<int>("loops");
        // What flags each piece shows, "Взятие", "Снятие" or both.
        QTest::addColumn<QStringList>("pieces");
        const QString arm = QStringLiteral("Взятие");
        const QString disarm = QStringLiteral("Снятие");
        QTest::newRow("4 loops: one piece") << 4 << QStringList{arm + u' ' + disarm};
        QTest::newRow("8 loops: the halves apart") << 8 << QStringList{arm, disarm};
        QTest::newRow("16 loops: each half cut") << 16 << QStringList{arm, arm, disarm, disarm};
        // Beside the keys' names, whole on one line, a piece has room for fewer flags.
        QTest::newRow("32 loops") << 32 << QStringList{arm, arm, arm, arm, disarm, disarm, disarm, disarm};
    }

    void keyTableCut()
    {
        QFETCH(int, loops);
        QFETCH(QStringList, pieces);
        Fixture device;
        TMainForm form;
        device.show(form);
        auto *keys =
            control<RecordTreeView>(form, QStringLiteral("tvKey"), form.PageNumbers[form.PageNumbers.size() - 2]);
        QVERIFY(keys);
        QStringList header{"№ п/п", "Имя ключа", "Номер ключа", "Мастер"};
        const QStringList halves{QStringLiteral("Взятие"), QStringLiteral("Снятие")};
        for (const QString &half : halves)
            for (int k = 1; k <= loops; ++k)
                header << QStringLiteral("ШС%1 ").arg(k) + half;
        for (int i = 0; i < keys->Items()->topCount(); ++i) {
            CKey *key = keys->Items()->top(i)->record<CKey>();
            key->hos_count = loops;
            key->Key_hos.clear();
            for (int j = 0; j < 2 * loops; ++j)
                key->Key_hos << ((i + j) % 3 == 0);
        }
        const QJsonArray body = exportAndRead(form)[QStringLiteral("body")].toArray();
        QList<QJsonObject> found;
        for (qsizetype i = 1; i < body.size(); ++i)
            if (body[i][QStringLiteral("kind")].toString() == QLatin1String("tbl") &&
                body[i - 1][QStringLiteral("text")].toString() == KeyTableName)
                found << body[i].toObject();

        QStringList shown;
        QStringList joined = DocxDump::row(found.value(0), 0).mid(0, 2);
        QList<int> columns;
        for (const QJsonObject &piece : found) {
            // Every piece names the keys as the first does.
            for (int row = 0; row <= keys->Items()->topCount(); ++row)
                QCOMPARE(DocxDump::row(piece, row).mid(0, 2), DocxDump::row(found[0], row).mid(0, 2));
            const QStringList texts = DocxDump::row(piece, 0).mid(2);
            joined << texts;
            QStringList flags;
            for (const QString &half : halves)
                if (!texts.filter(half).isEmpty())
                    flags << half;
            shown << flags.join(u' ');
            columns << int(texts.size());
        }
        QCOMPARE(shown, pieces);
        QCOMPARE(joined, header);
        // The pieces of a half hold as many columns as the next, or one more.
        for (qsizetype i = 1; i < found.size(); ++i)
            if (shown[i] == shown[i - 1])
                QVERIFY2(columns[i - 1] - columns[i] <= 1 && columns[i] - columns[i - 1] <= 1,
                         qPrintable(QStringLiteral("%1 then %2 columns").arg(columns[i - 1]).arg(columns[i])));
    }

    // Lists without entries, like tables without parameters, leave no trace, titles included.
    void emptyListsLeftOut()
    {
        Fixture device(false, false);
        const QJsonObject dump = exportShown(device);
        QStringList texts;
        for (const QJsonValue &paragraph : DocxDump::blocks(dump, QStringLiteral("p")))
            texts << paragraph[QStringLiteral("text")].toString();
        QVERIFY(!texts.isEmpty());
        QVERIFY(!texts.contains(KeyTableName));
        QVERIFY(!texts.contains(PasswordTableName));
        QVERIFY(!texts.contains(QStringLiteral("Пустая")));
        QCOMPARE(DocxDump::blocks(dump, QStringLiteral("tbl")).size(), PrintedTables - 2);
    }

    // A grid that holds fewer rows or columns than its catalogue table: what it lacks is empty.
    void gridSmallerThanItsTable()
    {
        Fixture device;
        const QMap<QString, QJsonObject> tables = exportedByCaption(device, [&device](TMainForm &) {
            TreeNode *table20 = device.device->item(1);
            table20->record<CTable>()->columns = 22;
            PageTrees::parameter(device.catalogue, table20, QStringLiteral("Новый"), QStringLiteral("числовой"));
        });
        const QJsonObject table20 = tables[tableName(20)];
        QCOMPARE(DocxDump::row(table20, 0).mid(21), (QStringList{"21", "22"}));
        QCOMPARE(DocxDump::row(table20, 3), QStringList{QStringLiteral("Новый")} + QStringList(22, QString()));
        QVERIFY(field(DocxDump::cell(table20, 1, 21), "fill").isNull());
        QVERIFY(field(DocxDump::cell(table20, 1, 22), "fill").isNull());
        QCOMPARE(DocxDump::text(table20, 3, 4), QString());
    }

    void twoExportsTwoDocuments()
    {
        TMainForm form;
        Fixture device;
        device.show(form);
        QVERIFY(exportWord(form).isEmpty());
        QVERIFY(exportWord(form).isEmpty());
        const QStringList written = documents();
        QCOMPARE(written.size(), 2);
        QCOMPARE(opened.size(), 2);
        QVERIFY(opened[0] != opened[1]);
        for (const QString &path : written) {
            QVERIFY(opened.contains(QUrl::fromLocalFile(path)));
            QVERIFY(!DocxDump::read(path).isEmpty());
        }
    }

    // Exports running at once into one folder, within one second, never replace each other's
    // document: each keeps a file of its own.
    void racingExportsKeepEveryDocument()
    {
        constexpr int Exporters = 4;
        constexpr int Rounds = 60;
        std::vector<std::thread> exporters;
        std::atomic<int> failures = 0;
        for (int e = 0; e < Exporters; ++e)
            exporters.emplace_back([e, &failures] {
                for (int round = 0; round < Rounds; ++round)
                    try {
                        WordExport::SaveDocument(QStringLiteral("Торнел"),
                                                 QStringLiteral("%1 %2").arg(e).arg(round).toUtf8());
                    } catch (const PlatformError &) {
                        ++failures;
                    }
            });
        for (std::thread &exporter : exporters)
            exporter.join();
        QCOMPARE(failures.load(), 0);
        QStringList contents;
        for (const QString &path : documents())
            contents << QString::fromUtf8(FileContent::read(path));
        contents.sort();
        QStringList expected;
        for (int e = 0; e < Exporters; ++e)
            for (int round = 0; round < Rounds; ++round)
                expected << QStringLiteral("%1 %2").arg(e).arg(round);
        expected.sort();
        QCOMPARE(contents, expected);
        // Nothing else is left in the folder.
        QCOMPARE(QDir(documentFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                 Exporters * Rounds);
    }

    // An export killed mid-write left its new file, passwords inside, under a name no later
    // export takes: the next export clears it. The documents stay, and so does the new file of
    // an export that another program still runs.
    void staleTemporariesCleared()
    {
        const QDir folder(WordExport::DocumentFolder());
        const QString document = folder.filePath(QStringLiteral("Конфигурация прибора А 2020-01-01 00-00-00.docx"));
        const QString stale =
            folder.filePath(QStringLiteral(".~tornel-Конфигурация прибора А 2020-01-01 00-00-00.docx.Ab3xYz"));
        const QString running =
            folder.filePath(QStringLiteral(".~tornel-Конфигурация прибора Б 2020-01-01 00-00-00.docx.Cd4eFg"));
        QFile held(running);
        for (const QString &path : {document, stale, running}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("12&<34") > 0 && file.flush());
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(flock(held.handle(), LOCK_EX | LOCK_NB), 0);

        TMainForm form;
        Fixture device;
        device.show(form);
        QVERIFY(exportWord(form).isEmpty());
        QCOMPARE(opened.size(), 1);
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(document));
        QVERIFY(QFileInfo::exists(running));
        QVERIFY(QFileInfo::exists(opened[0].toLocalFile()));
        // The new files are hidden: the user sees the documents alone.
        QCOMPARE(documents().size(), 2);
    }

    // While it runs the window takes no commands and says what it does; after, the status is
    // empty. The document is the user's alone: it holds the passwords.
    void fileAndWindow()
    {
        TMainForm form;
        Fixture device;
        device.show(form);
        QVERIFY(exportWord(form).isEmpty());
        QVERIFY(!enabledWhileOpening);
        QCOMPARE(statusWhileOpening, QStringLiteral("Идёт экспорт в файл Microsoft Word"));
        QVERIFY(form.isEnabled());
        QCOMPARE(form.StatusText(), QString());

        const QStringList written = documents();
        QCOMPARE(written.size(), 1);
        const QString name = QFileInfo(written[0]).fileName();
        QVERIFY2(QRegularExpression(QStringLiteral("^Конфигурация прибора Торнел_А & <тест> "
                                                   "\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.docx$"))
                     .match(name)
                     .hasMatch(),
                 qPrintable(name));
        QCOMPARE(mode(written[0]), 0600);
        QCOMPARE(mode(documentFolder()), 0700);
    }

    // The name of the document's file: as long as the file system takes, whole characters, none
    // that turn the direction of the text.
    void fileNames_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("copy");
        QTest::addColumn<QString>("kept"); // what of the device's name the file name keeps
        QTest::addColumn<bool>("cut");
        // 255 bytes less 40 of "Конфигурация прибора ", 25 of the time and ".docx", 3 of "…".
        const QString longName = QString(300, QChar(u'Ж'));
        QTest::newRow("short") << QStringLiteral("Торнел-А") << 1 << QStringLiteral("Торнел-А") << false;
        QTest::newRow("300 letters") << longName << 1 << longName.left(93) << true;
        QTest::newRow("300 letters, copy 12") << longName << 12 << longName.left(91) << true;
        QTest::newRow("300 Latin letters") << QString(300, QChar(u'x')) << 1 << QString(187, QChar(u'x')) << true;
        // Where a whole character does not fit, none of it stays: not the letter of a letter
        // with its accent, not the first half of a surrogate pair.
        QTest::newRow("a letter and its accent")
            << QString(92, QChar(u'Ж')) + QStringLiteral("и\u0306") + longName << 1 << QString(92, QChar(u'Ж')) << true;
        QTest::newRow("a surrogate pair") << QString(184, QChar(u'x')) + QStringLiteral("\U0001F511") + longName << 1
                                          << QString(184, QChar(u'x')) << true;
        QTest::newRow("direction overrides dropped")
            << QStringLiteral("Прибор\u202Excod.exe\u202C \u2066A\u2069\u202A\u202B\u202D") << 1
            << QStringLiteral("Приборxcod.exe A") << false;
        QTest::newRow("slashes and controls") << QStringLiteral("А/Б\\В\tГ") << 2 << QStringLiteral("А_Б_В_Г") << false;
    }

    void fileNames()
    {
        QFETCH(QString, device);
        QFETCH(int, copy);
        QFETCH(QString, kept);
        QFETCH(bool, cut);
        const QDateTime at(QDate(2026, 12, 14), QTime(19, 5, 7));
        const QString name = WordExport::DocumentFileName(device, at, copy, 255);
        QString expected = QStringLiteral("Конфигурация прибора ") + kept + (cut ? QStringLiteral("…") : QString()) +
                           QStringLiteral(" 2026-12-14 19-05-07");
        if (copy > 1)
            expected += QStringLiteral(" (%1)").arg(copy);
        QCOMPARE(name, expected + QStringLiteral(".docx"));
        QVERIFY(QFile::encodeName(name).size() <= 255);
        // Cut no shorter than it must be.
        if (cut)
            QVERIFY(QFile::encodeName(name).size() > 255 - 8);
    }

    // A device whose name is longer than a file name may be is exported all the same, its whole
    // name in the title.
    void longDeviceName()
    {
        TMainForm form;
        Fixture device;
        const QString name = QStringLiteral("Торнел \u202E") + QString(300, QChar(u'Ж'));
        device.device->record<CDevice>()->name = name;
        device.show(form);
        const auto boxes = exportWord(form);
        QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes[0].text));
        const QStringList written = documents();
        QCOMPARE(written.size(), 1);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(written[0])});
        const QString file = QFileInfo(written[0]).fileName();
        QVERIFY(QFile::encodeName(file).size() <= 255);
        QVERIFY2(file.startsWith(QStringLiteral("Конфигурация прибора Торнел ЖЖЖ")), qPrintable(file));
        const QJsonArray body = DocxDump::read(written[0])[QStringLiteral("body")].toArray();
        QCOMPARE(field(body[0].toObject(), "text").toString(), QStringLiteral("Конфигурация прибора ") + name + u' ');
    }

    // Characters XML forbids are dropped; the rest of the text stays.
    void forbiddenCharacters()
    {
        Fixture device;
        const QMap<QString, QJsonObject> tables = exportedByCaption(device, [](TMainForm &form) {
            auto *keys =
                control<RecordTreeView>(form, QStringLiteral("tvKey"), form.PageNumbers[form.PageNumbers.size() - 2]);
            QVERIFY(keys);
            keys->Items()->top(1)->record<CKey>()->name =
                QStringLiteral("<Кл\x01юч\x0B> №5") + QChar(0xD800) + QChar(0xFFFF) + QStringLiteral(" \U0001F511");
        });
        QCOMPARE(DocxDump::text(tables[KeyTableName], 2, 1), QStringLiteral("<Ключ> №5 \U0001F511"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file where the folder goes") << "folder"
                                                      << "Нет доступа к папке для документа";
        QTest::newRow("a key with more loops") << "key"
                                               << "Ключ «<Иванов & <Петров>> №5»: число шлейфов 5";
        QTest::newRow("a password with more loops") << "pass"
                                                    << "Пароль «Оператор <1> & Co»: число шлейфов 6";
    }

    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        TMainForm form;
        Fixture device;
        device.show(form);
        if (fault == QLatin1String("folder")) {
            QFile file(documentFolder());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (fault == QLatin1String("key")) {
            auto *keys =
                control<RecordTreeView>(form, QStringLiteral("tvKey"), form.PageNumbers[form.PageNumbers.size() - 2]);
            CKey *key = keys->Items()->top(1)->record<CKey>();
            key->hos_count = Loops + 1;
            key->Key_hos = QList<bool>(2 * key->hos_count, true);
        } else {
            auto *passwords = control<RecordTreeView>(form, QStringLiteral("tvPass"), form.PageNumbers.last());
            CPass *entry = passwords->Items()->top(1)->record<CPass>();
            entry->hos_count = Loops + 2;
            entry->Pass_hos = QList<bool>(entry->hos_count, true);
        }
        const auto boxes = exportWord(form);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, int(dkError));
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Ошибка при экспорте в файл Word.\n")),
                 qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(reason), qPrintable(boxes[0].text));
        QCOMPARE(form.StatusText(), QString());
        QVERIFY(form.isEnabled());
        // Nothing half written is left behind.
        QVERIFY(documents().isEmpty());
    }

    // Without a program for .docx documents the export has still done its work: the user is
    // told where the document is, as information, not as an error.
    void noProgramOpensIt()
    {
        TMainForm form;
        Fixture device;
        device.show(form);
        openerAnswers = false;
        const auto boxes = exportWord(form);
        QCOMPARE(opened.size(), 1);
        const QStringList written = documents();
        QCOMPARE(written.size(), 1);
        QCOMPARE(DocxDump::blocks(DocxDump::read(written[0]), QStringLiteral("tbl")).size(), PrintedTables);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, int(dkInformation));
        // The path stands on a line of its own, no full stop glued to it.
        QCOMPARE(boxes[0].text, QStringLiteral("Документ записан в файл:\n%1\nПрограмма для открытия документов Word "
                                               "не найдена.")
                                    .arg(QDir::toNativeSeparators(written[0])));
        QCOMPARE(form.StatusText(), QString());
        QVERIFY(form.isEnabled());
    }
};

QTEST_MAIN(WordExportTest)
#include "tst_word_export.moc"
