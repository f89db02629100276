#include "ReadFixture.h"
#include "catalogue/RecordTree.h"
#include "editor/CParam.h"
#include "editor/DevFile.h"
#include "editor/KeyPage.h"
#include "editor/Typing.h"
#include "platform/Numbers.h"
#include "support/FileChoice.h"
#include "support/FileContent.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// The simulated line plays the three devices of the sample catalogue at their catalogue
// addresses: Торнел-А (8 loops), Торнел-АСПТ (no loops: key functions and level) and
// Торнел-АСПТ-А (4 loops).
const QStringList Devices{"--device", "14:1", "--device", "21:2", "--device", "22:3"};

// A device whose catalogue gives one name to several things: three reserved bytes "Резерв" and
// two texts "Примечание" in its first table, a list whose items "Авто" stand for 1 and for 5,
// and two tables "Выходы" of CAN types 5 and 4. It holds a value of its own in each place.
namespace RepeatedNames {

const QString Catalogue = QStringLiteral(TORNEL_SOURCE_DIR "/tests/exchange/data/repeated-names.xml");
constexpr int Address = 4;
const QStringList Device{"--device", "30:4"};
// The reserved bytes 11, 77 and 200, the list 5 (the second "Авто"), the outputs of CAN type 5
// 100 and 101, those of type 4 200 and 201.
const QStringList Commands{"config-set 4 1 1 1 11",  "config-set 4 1 1 2 77",  "config-set 4 1 1 3 5",
                           "config-set 4 1 1 4 200", "config-set 4 2 1 2 100", "config-set 4 2 2 2 101",
                           "config-set 4 3 1 2 200", "config-set 4 3 2 2 201"};
// What the pages show of it, and the values their cells hold; the device holds no text.
const QStringList Shown{"0/0/1 11", "0/1/1 77",  "0/2/1 Авто", "0/3/1 200", "0/4/1 ?нет", "0/5/1 ?нет", "1/0/1 1",
                        "1/0/2 2",  "1/1/1 100", "1/1/2 101",  "2/0/1 1",   "2/0/2 2",    "2/1/1 200",  "2/1/2 201"};
const QStringList HeldValues{"11", "77", "5", "200", "нет", "нет", "1", "2", "100", "101", "1", "2", "200", "201"};

} // namespace RepeatedNames

// What a simulated device holds, word by word of config-dump: "T<table>C<column>" and "K<number>"
// to the values of that column or key.
using Held = QMap<QString, QString>;

Held held(ReadFixture &fixture, int address)
{
    const QString answer = fixture.sim->command(QStringLiteral("config-dump %1").arg(address));
    Held words;
    if (!answer.startsWith(QStringLiteral("ok ")))
        return words;
    for (const QString &word : answer.mid(3).split(u' ', Qt::SkipEmptyParts))
        words.insert(word.section(u'=', 0, 0), word.section(u'=', 1));
    return words;
}

QList<int> heldKeys(const Held &words)
{
    QList<int> numbers;
    for (auto word = words.cbegin(); word != words.cend(); ++word)
        if (word.key().startsWith(u'K'))
            numbers << word.key().mid(1).toInt();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Everything the pages show: every cell of every grid ("?" before one not read) and every
// field of every key.
QStringList shown(const ReadFixture &fixture)
{
    QStringList texts;
    for (int page = 0; page < fixture.form->PageNumbers.size(); ++page) {
        if (const ParameterGrid *grid = fixture.grid(page))
            for (int row = 0; row < grid->RowCount(); ++row)
                for (int column = 1; column <= grid->ColumnCount(); ++column)
                    texts << QStringLiteral("%1/%2/%3 %4")
                                 .arg(page)
                                 .arg(row)
                                 .arg(column)
                                 .arg((grid->IsNotRead(row, column) ? QStringLiteral("?") : QString()) +
                                      grid->CellText(row, column));
        for (int index = 0; const CKey *key = fixture.key(page, index); ++index) {
            QString flags;
            for (bool flag : key->Key_hos)
                flags += flag ? u'1' : u'0';
            texts << QStringLiteral("%1 type %2 code %3 master %4 loops %5 %6 functions %7 level %8")
                         .arg(key->name)
                         .arg(key->key_type)
                         .arg(key->key_code)
                         .arg(key->master)
                         .arg(key->hos_count)
                         .arg(flags)
                         .arg(key->KeyVz_Sn)
                         .arg(key->KeyLocLevel);
        }
    }
    return texts;
}

// Every cell's held value, "changed" for one the user changed.
QStringList heldValues(const ReadFixture &fixture)
{
    QStringList values;
    for (int page = 0; page < fixture.form->PageNumbers.size(); ++page)
        if (const ParameterGrid *grid = fixture.grid(page))
            for (int row = 0; row < grid->RowCount(); ++row)
                for (int column = 1; column <= grid->ColumnCount(); ++column)
                    values << grid->HeldValue(row, column).value_or(QStringLiteral("changed"));
    return values;
}

// What a file stores for the list cells the pages show, in file order: the name of the item a
// cell shows, and the number it holds where it shows a number (a value no item names, an item
// named by a number).
QStringList listValuesShown(const ReadFixture &fixture)
{
    QStringList values;
    for (int page = 0; page < fixture.form->PageNumbers.size(); ++page)
        if (const ParameterGrid *grid = fixture.grid(page))
            for (int row = 0; row < grid->RowCount(); ++row)
                for (int column = 1; grid->RowParam(row)->Kind == CParam::ListKind && column <= grid->ColumnCount();
                     ++column) {
                    const QString text = grid->CellText(row, column);
                    int32_t number = 0;
                    values << (Numbers::tryStrToInt(text, number) ? grid->HeldValue(row, column).value_or(text) : text);
                }
    return values;
}

// The values a saved file holds for its list parameters, in file order.
QStringList listValuesStored(const QByteArray &file)
{
    static const QRegularExpression parameter(QStringLiteral("^<Parameter name=\"[^\"]*\" type=\"([^\"]*)\""));
    static const QRegularExpression value(QStringLiteral("^<ItemValue id=\"\\d+\" name=\"\" value=\"([^\"]*)\""));
    QStringList values;
    bool list = false;
    for (const QString &line : QString::fromUtf8(file).split(QStringLiteral("\r\n"))) {
        if (const QRegularExpressionMatch match = parameter.match(line); match.hasMatch())
            list = match.captured(1) == QStringLiteral("список");
        else if (const QRegularExpressionMatch match = value.match(line); list && match.hasMatch())
            values << match.captured(1);
    }
    return values;
}

qsizetype shownKeys(const ReadFixture &fixture)
{
    qsizetype count = 0;
    for (int page = 0; page < fixture.form->PageNumbers.size(); ++page)
        count += fixture.keyTexts(page).size();
    return count;
}

// The catalogue device the window shows, its key table among its tables.
const TreeNode *keyTableOf(const TreeNode *device)
{
    for (const TreeNode *table = device->firstChild(); table; table = table->nextSibling())
        if (const CTable *record = table->record<CTable>(); record && record->type == QLatin1String("key"))
            return table;
    return nullptr;
}

// The configuration New shows, saved, its key table listing the keys of these numbers and no
// other: a Read asks for the keys the page lists. Every table is there, so Open shows the file
// without a word.
QByteArray keyListFile(const TMainForm &form, const QList<int> &numbers)
{
    const QByteArray defaults = DevFile::Content(form, form.CurrentDevice);
    const TreeNode *keys = keyTableOf(form.CurrentDevice);
    if (!keys)
        return defaults;
    QStringList lines = QString::fromUtf8(defaults).split(QStringLiteral("\r\n"));
    const qsizetype table = lines.indexOf(QRegularExpression(QStringLiteral(R"(<Table type = "key" .*)")));
    const qsizetype tableEnd = lines.indexOf(QStringLiteral("</Table>"), table);
    if (table < 0 || tableEnd < 0)
        return defaults;
    QStringList keyLines;
    const bool master = numbers.contains(0);
    int id = master ? 1 : 2;
    for (int number : numbers)
        keyLines << QStringLiteral(R"(<Key id="%1" name="%2" key_type = "1" key_code = "000000000000" master="%3" )"
                                   R"(hos_count="%4" KeyVz_Sn="0" KeyLocLevel="0">)")
                        .arg(id++)
                        .arg(TMainForm::XmlEscape(number == 0 ? KeyPage::MasterKeyName
                                                              : KeyPage::MakeKeyName(KeyPage::DefaultKeyUser, number)))
                        .arg(number == 0 ? 1 : 0)
                        .arg(form.LoopCount)
                 << "</Key>";
    lines = lines.mid(0, table + 1) + keyLines + lines.mid(tableEnd);
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// Held values drawn at random for every value the device both sends and takes as it is: not the
// column address a reply names its column with, not a text; the keys' loop masks whole, bits
// past the device's loops too.
QStringList randomHeld(const TMainForm &form, int address, quint32 seed)
{
    QRandomGenerator random(seed);
    QStringList commands;
    int tableNumber = 0;
    for (const TreeNode *table = form.CurrentDevice->firstChild(); table; table = table->nextSibling()) {
        ++tableNumber;
        const CTable *record = table->record<CTable>();
        if (!record || record->type != QLatin1String("table") || !table->firstChild())
            continue;
        const bool namesColumn =
            record->columns != 1 || table->firstChild()->record<CParameter>()->type.toUpper() == QLatin1String("SYS");
        int parameterNumber = 0;
        for (const TreeNode *node = table->firstChild(); node; node = node->nextSibling()) {
            ++parameterNumber;
            const CParameter &parameter = *node->record<CParameter>();
            const int mask = parameter.address.toInt() & 0xFF;
            if (mask == 0 || parameter.type == QStringLiteral("текстовый") || (namesColumn && (mask & 1)))
                continue;
            const int bytes = qMin(int(qPopulationCount(quint32(mask))), 2);
            for (int column = 1; column <= record->columns; ++column) {
                qint64 value = random.bounded(1 << (8 * bytes));
                if (parameter.type == QStringLiteral("логический") && parameter.address_bit != 0)
                    value = random.bounded(2);
                commands << QStringLiteral("config-set %1 %2 %3 %4 %5")
                                .arg(address)
                                .arg(tableNumber)
                                .arg(column)
                                .arg(parameterNumber)
                                .arg(value);
            }
        }
    }
    // The master key and up to four keys anywhere among the numbers a frame carries.
    const int loops = qMax(form.LoopCount, 0);
    const int maskEnd = loops > 0 ? 1 << 16 : 256;
    QList<int> numbers{0};
    for (int count = random.bounded(1, 5); numbers.size() <= count;)
        if (const int number = random.bounded(1, 65535); !numbers.contains(number))
            numbers << number;
    for (int number : numbers) {
        QString command = QStringLiteral("config-key %1 %2 %2 %3 %4 %5")
                              .arg(address)
                              .arg(number)
                              .arg(random.bounded(256))
                              .arg(random.bounded(maskEnd))
                              .arg(random.bounded(maskEnd));
        for (int byte = 0; byte < 6; ++byte)
            command += QStringLiteral(" %1").arg(random.bounded(256));
        commands << command;
    }
    return commands;
}

// One user of the program over the line, with a folder for the files.
struct User {
    ReadFixture fixture;
    int address = 0;

    // Plays the simulator's devices of the catalogue, the sample catalogue when none is given.
    explicit User(const QStringList &devices = Devices, const QByteArray &catalogue = {}) : fixture(devices, catalogue)
    {
    }

    QString file(const QString &name) const { return fixture.folder.filePath(name); }

    void newConfiguration()
    {
        fixture.chooseDevice(address);
        fixture.form->actNewFile->trigger();
    }
    void open(const QString &path)
    {
        fixture.answerer.handle(ChooseFile(path));
        fixture.form->actOpenFile->trigger();
    }
    void save(const QString &path)
    {
        fixture.answerer.handle(ChooseFile(path));
        fixture.form->actSaveFile->trigger();
    }
    // Write, confirmed for the device, and the read-back that follows it; `declined`: Write asks
    // first whether to write defaults over values never read, and the user says No.
    bool write(bool declined = false)
    {
        if (declined) {
            fixture.chooseDevice(address);
            fixture.answerer.click(QStringLiteral("btnNo"));
            fixture.form->actWrite->trigger();
            return fixture.answerer.pending() == 0;
        }
        fixture.chooseDevice(address);
        fixture.form->actWrite->trigger();
        return QTest::qWaitFor([this] { return fixture.readDone(); }, 30000);
    }
    // The device at `at` holds what these simulator commands set, besides its defaults; false
    // when the simulator refuses one.
    bool holds(int at, const QStringList &commands)
    {
        address = at;
        if (!fixture.sim->isReady())
            return false;
        for (const QString &command : commands)
            if (!fixture.command(command)) {
                qWarning("refused: %s", qPrintable(command));
                return false;
            }
        return true;
    }
    // The window shown and active, to take the user's clicks and keys; then the edits, one by one.
    void edits(const QStringList &lines)
    {
        fixture.form->resize(900, 700);
        fixture.form->show();
        QApplication::setActiveWindow(fixture.form.get());
        QVERIFY(QTest::qWaitForWindowActive(fixture.form.get()));
        for (const QString &line : lines) {
            edit(line);
            if (QTest::currentTestFailed())
                return;
        }
    }
    // Makes a cell of a parameter page current, as the arrow keys would.
    ParameterGrid *goTo(int page, int row, int column)
    {
        fixture.form->PageControl->setCurrentIndex(page);
        fixture.form->SelRow = row;
        fixture.form->SelColumn = column;
        return fixture.grid(page);
    }

    // One edit, as the user makes it:
    //   type PAGE ROW COLUMN TEXT  types a number into a cell's editor and presses Enter
    //   flip PAGE ROW COLUMN       flips a yes/no cell with the space bar
    //   next PAGE ROW COLUMN       picks the next item of a list cell's editor
    //   pick PAGE ROW COLUMN ITEM  clicks the item at ITEM in the dropped list of a list cell's
    //                              editor, and closes the editor with Esc
    //   step PAGE ROW COLUMN [back] steps a cell with the space bar, back with Shift held
    //   leave PAGE ROW COLUMN HOW  opens a cell's editor and leaves it as it opened: with Esc,
    //                              Enter or a click on the page's first cell
    //   text PAGE ROW COLUMN TEXT  types a text (blanks allowed) into a text cell's editor and
    //                              presses Enter
    //   tick PAGE KEY BOX          clicks a check box of the key at KEY of a key page; BOX is the
    //                              box's name with # for its page number, e.g. chkHos#_2
    //   enter PAGE KEY BOX         clicks into an editor of the key at KEY and presses Enter; a
    //                              list drops down, and Esc closes it after Enter
    //   typein PAGE KEY BOX TEXT   types TEXT over the value of a spin edit of the key at KEY and
    //                              presses Enter
    void edit(const QString &line)
    {
        const QStringList words = line.split(u' ');
        const int page = words[1].toInt();
        const QString number = QString::number(fixture.form->PageNumbers.value(page));
        if (words[0] == QLatin1String("tick") || words[0] == QLatin1String("enter") ||
            words[0] == QLatin1String("typein")) {
            fixture.form->PageControl->setCurrentIndex(page);
            auto *keys = qobject_cast<RecordTreeView *>(fixture.control(QStringLiteral("tvKey"), page));
            QVERIFY(keys);
            keys->setSelected(keys->Items()->top(words[2].toInt()));
            const QString name = QString(words[3]).replace(u'#', number);
            auto *box = fixture.form->findChild<QWidget *>(name);
            QVERIFY2(box && box->isVisible(), qPrintable(name));
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            if (auto *list = qobject_cast<QComboBox *>(box)) {
                QTRY_VERIFY(list->view()->isVisible());
                QTest::keyClick(list->view(), Qt::Key_Return);
                if (list->view()->isVisible())
                    QTest::keyClick(list->view(), Qt::Key_Escape);
                QTRY_VERIFY(!list->view()->isVisible());
            } else if (words[0] != QLatin1String("tick")) {
                QTRY_VERIFY(box->hasFocus());
                if (words[0] == QLatin1String("typein")) {
                    qobject_cast<QAbstractSpinBox *>(box)->selectAll();
                    QTest::keyClicks(box, words[4]);
                }
                QTest::keyClick(box, Qt::Key_Return);
            }
            return;
        }
        ParameterGrid *grid = goTo(page, words[2].toInt(), words[3].toInt());
        QVERIFY(grid);
        if (words[0] == QLatin1String("flip")) {
            QTest::keyClick(grid, Qt::Key_Space);
        } else if (words[0] == QLatin1String("type")) {
            QTest::keyClick(grid, Qt::Key_Return);
            auto *editor = qobject_cast<QLineEdit *>(fixture.control(QStringLiteral("medit"), page));
            QVERIFY(editor && editor->isVisible());
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Delete);
            QTest::keyClicks(editor, words[4]);
            QTest::keyClick(editor, Qt::Key_Return);
        } else if (words[0] == QLatin1String("leave")) {
            QTest::keyClick(grid, Qt::Key_Return);
            QWidget *editor = grid->OpenEditor().editor;
            QVERIFY(editor && editor->isVisible());
            auto *list = qobject_cast<QComboBox *>(editor);
            QWidget *keys = list ? list->view() : editor;
            if (words[4] == QLatin1String("Esc")) {
                QTest::keyClick(keys, Qt::Key_Escape);
            } else if (words[4] == QLatin1String("Enter")) {
                QTest::keyClick(keys, Qt::Key_Return);
            } else {
                if (list) // a click outside the dropped list closes it first
                    list->hidePopup();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(0, 1)).center());
            }
            QVERIFY(editor->isHidden());
        } else if (words[0] == QLatin1String("text")) {
            QTest::keyClick(grid, Qt::Key_Return);
            auto *editor = qobject_cast<QLineEdit *>(fixture.control(QStringLiteral("edit"), page));
            QVERIFY(editor && editor->isVisible());
            editor->selectAll();
            typeText(editor, words.mid(4).join(u' '));
            QTest::keyClick(editor, Qt::Key_Return);
        } else if (words[0] == QLatin1String("next")) {
            QTest::keyClick(grid, Qt::Key_Return);
            auto *editor = qobject_cast<QComboBox *>(fixture.control(QStringLiteral("cb"), page));
            QVERIFY(editor && editor->isVisible());
            editor->hidePopup();
            QTest::keyClick(editor, Qt::Key_Down);
            QTest::keyClick(editor, Qt::Key_Return);
        } else if (words[0] == QLatin1String("pick")) {
            QComboBox *editor = droppedList(grid, page);
            QVERIFY(editor);
            QAbstractItemView *view = editor->view();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(words[4].toInt(), 0)).center());
            QTRY_VERIFY(!view->isVisible());
            QTest::keyClick(editor, Qt::Key_Escape);
            QVERIFY(editor->isHidden());
        } else if (words[0] == QLatin1String("step")) {
            QTest::keyClick(grid, Qt::Key_Space,
                            words.value(4) == QLatin1String("back") ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
    // Opens the editor of the current list cell with Enter; null unless its list drops down.
    QComboBox *droppedList(ParameterGrid *grid, int page)
    {
        QTest::keyClick(grid, Qt::Key_Return);
        auto *editor = qobject_cast<QComboBox *>(fixture.control(QStringLiteral("cb"), page));
        if (!editor || !QTest::qWaitFor([editor] { return editor->isVisible() && editor->view()->isVisible(); }))
            return nullptr;
        return editor;
    }
    // The item the dropped list of a list cell's editor opens on; Esc closes the editor then.
    // -2 when no list drops down, -3 when Esc leaves the editor open.
    int itemOpenedOn(int page, int row, int column)
    {
        QComboBox *editor = droppedList(goTo(page, row, column), page);
        if (!editor)
            return -2;
        const int item = editor->currentIndex();
        QTest::keyClick(editor->view(), Qt::Key_Escape);
        return editor->isHidden() ? item : -3;
    }

    // Read, asking for the keys of these numbers.
    bool read(const QList<int> &keys)
    {
        newConfiguration();
        if (!FileContent::write(file(QStringLiteral("keys.DEV")), keyListFile(*fixture.form, keys)))
            return false;
        open(file(QStringLiteral("keys.DEV")));
        return fixture.read(address);
    }
};

} // namespace

// What the device holds survives every road through the program untouched: read, save, open
// and write back with no edits leave it byte for byte as it was; edits change what they change
// and nothing else.
class ConfigRoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void unchangedConfigurationStaysOnTheDevice_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QStringList>("commands"); // what the device holds besides its defaults
        QTest::addColumn<quint32>("seed");         // random held values on top, none for 0
        QTest::addColumn<QString>("notRead");      // the table Write asks about, never read

        QTest::newRow("Торнел-А: values outside the catalogue")
            << 1
            << QStringList{// 65535 in "Время работы, с" (0..3600) of outputs 2 and 4
                           "config-set 1 3 2 3 65535", "config-set 1 3 4 3 3601",
                           // the siren's minutes 1..15, kept one less: 200 and 15 (shown 16, wraps)
                           "config-set 1 1 1 3 200",
                           // list values that name no item
                           "config-set 1 1 1 7 7", "config-set 1 2 5 2 0", "config-set 1 3 1 2 200",
                           "config-set 1 2 8 3 255",
                           // the master key holds no loops; keys at the highest numbers
                           "config-key 1 0 0 1 0 0 0 0 0 0 0 0",
                           "config-key 1 64 64 200 255 128 1 2 3 4 5 6",
                           "config-key 1 65534 65534 3 1 254 255 255 255 255 255 255"}
            << quint32(0) << QString();
        QTest::newRow("Торнел-АСПТ: the master key's functions and level")
            << 2
            << QStringList{"config-set 2 1 1 1 255",
                           "config-set 2 1 1 2 9",
                           "config-set 2 1 1 5 0",
                           "config-set 2 2 3 2 5",
                           "config-set 2 2 4 3 255",
                           "config-key 2 0 0 1 3 7 0 0 0 0 0 0",
                           "config-key 2 32 32 2 1 150 170 187 204 221 238 255"}
            << quint32(0) << QString();
        QTest::newRow("Торнел-АСПТ-А: a number whose shown value wraps")
            << 3
            << QStringList{"config-set 3 1 1 4 16",
                           "config-set 3 1 1 1 200",
                           "config-set 3 2 2 2 0",
                           "config-set 3 3 2 2 255",
                           "config-key 3 0 0 2 5 10 0 0 0 0 0 1",
                           "config-key 3 16 16 1 15 0 9 8 7 6 5 4"}
            << quint32(0) << QString();
        // Bits past the device's loops have no check box: they go back as the device held them.
        QTest::newRow("Торнел-А: loop bits past its eight loops")
            << 1 << QStringList{"config-key 1 0 0 1 511 65535 0 0 0 0 0 0", "config-key 1 9 9 1 65280 256 1 1 1 1 1 1"}
            << quint32(0) << QString();
        QTest::newRow("Торнел-АСПТ-А: loop bits past its four loops")
            << 3 << QStringList{"config-key 3 16 16 1 61440 15 9 8 7 6 5 4", "config-key 3 2 2 2 65535 16 0 0 0 0 0 0"}
            << quint32(0) << QString();
        QTest::newRow("Торнел-А without a master key")
            << 1 << QStringList{"config-unkey 1 0", "config-key 1 1 1 2 3 12 1 1 1 1 1 1"} << quint32(0) << QString();
        // The outputs never answer: the read shows their defaults, and so does the file. Write
        // asks before it puts them over what the device holds; No leaves the device alone.
        QTest::newRow("Торнел-А: a table the device does not answer")
            << 1 << QStringList{"config-set 1 3 2 3 65535", "config-set 1 3 1 2 3", "config-drop 1 04"} << quint32(0)
            << QStringLiteral("«Выходы»");
        for (quint32 seed = 1; seed <= 6; ++seed)
            QTest::addRow("random %u", seed) << int((seed - 1) % 3 + 1) << QStringList() << seed << QString();
    }

    // Read, Save, New, Open, Write, and Write once more, all without an edit.
    void unchangedConfigurationStaysOnTheDevice()
    {
        QFETCH(int, address);
        QFETCH(QStringList, commands);
        QFETCH(quint32, seed);
        QFETCH(QString, notRead);
        User user;
        user.address = address;
        QVERIFY(user.fixture.sim->isReady());
        if (seed) {
            user.newConfiguration();
            QVERIFY(user.fixture.form->CurrentDevice);
            commands << randomHeld(*user.fixture.form, address, seed);
        }
        for (const QString &command : std::as_const(commands))
            QVERIFY2(user.fixture.command(command), qPrintable(command));
        const Held before = held(user.fixture, address);
        QVERIFY(!before.isEmpty());

        QVERIFY(user.read(heldKeys(before)));
        QCOMPARE(shownKeys(user.fixture), heldKeys(before).size());
        const QStringList read = shown(user.fixture);
        const QStringList readHeld = heldValues(user.fixture);
        user.save(user.file(QStringLiteral("read.DEV")));
        // A list value is stored by the name of the item the cell shows.
        QCOMPARE(listValuesStored(FileContent::read(user.file(QStringLiteral("read.DEV")))),
                 listValuesShown(user.fixture));
        user.newConfiguration();
        user.open(user.file(QStringLiteral("read.DEV")));
        QCOMPARE(shown(user.fixture), read);
        QCOMPARE(heldValues(user.fixture), readHeld);

        QVERIFY(user.write(!notRead.isEmpty()));
        QCOMPARE(held(user.fixture, address), before);
        QCOMPARE(shown(user.fixture), read);
        QVERIFY(user.write(!notRead.isEmpty()));
        QCOMPARE(held(user.fixture, address), before);
        // The read tells what it did not read, and each write asks before it sends defaults.
        const QStringList messages = user.fixture.messages();
        QCOMPARE(messages.size(), notRead.isEmpty() ? 0 : 3);
        for (const QString &message : messages)
            QVERIFY2(message.contains(notRead), qPrintable(message));
    }

    void editsChangeOnlyWhatTheyChange_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("changes"); // "WORD PARAMETER VALUE" of config-dump, from 1

        QTest::newRow("Торнел-А: a number, a flag, a list item and a key's loop")
            << 1
            << QStringList{"config-set 1 3 2 3 65535", "config-set 1 1 1 7 7", "config-set 1 2 5 2 0",
                           "config-key 1 5 5 200 3 0 1 2 3 4 5 6"}
            << QStringList{"type 2 2 3 300", "flip 1 3 4", "next 1 1 2", "tick 3 1 chkHos#_2"}
            << QStringList{"T3C3 3 300", "T2C4 4 1", "T2C2 2 2", "K5 3 1"};
        // What the user types beyond a range is brought into it.
        QTest::newRow("Торнел-А: a number typed beyond its range")
            << 1 << QStringList{"config-set 1 3 2 3 65535"} << QStringList{"type 2 2 3 9999", "type 2 2 2 70000"}
            << QStringList{"T3C3 3 3600", "T3C2 3 3600"};
        QTest::newRow("Торнел-АСПТ: a level typed beyond its range")
            << 2 << QStringList{"config-key 2 7 7 2 1 150 170 187 204 221 238 255"}
            << QStringList{"typein 2 1 CSpinKeyLocLevel# 120"} << QStringList{"K7 4 99"};
        QTest::newRow("Торнел-АСПТ: a number and a key's function")
            << 2
            << QStringList{"config-set 2 1 1 1 255", "config-key 2 0 0 1 3 7 0 0 0 0 0 0",
                           "config-key 2 32 32 2 1 150 170 187 204 221 238 255"}
            << QStringList{"type 1 2 1 20", "tick 2 1 chkKeyVz_Sn#_1"} << QStringList{"T2C1 3 20", "K32 3 3"};
        QTest::newRow("Торнел-АСПТ-А: a key's loop beside bits past its four loops")
            << 3 << QStringList{"config-key 3 7 7 1 61441 240 0 0 0 0 0 9"} << QStringList{"tick 3 1 chkHos#_2"}
            << QStringList{"K7 3 61443"};
        QTest::newRow("Торнел-АСПТ-А: a flag beside a number that wraps")
            << 3 << QStringList{"config-set 3 1 1 4 16", "config-key 3 0 0 2 5 10 0 0 0 0 0 1"}
            << QStringList{"flip 1 3 2"} << QStringList{"T2C2 4 1"};
        // The device holds no text: the read shows the default as not read, and the write sends
        // nothing of it.
        QTest::newRow("Торнел-А: a text typed over a default never read")
            << 1 << QStringList() << QStringList{"text 0 7 1 Склад \"Север\" №2"} << QStringList();
    }

    void untouchedEditorsChangeNothing_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("edits");

        QTest::newRow("Торнел-А: cells beyond their ranges")
            << 1
            << QStringList{// 65535 and 3601 in 0..3600; the siren's 1..15 minutes, kept one less: 200
                           "config-set 1 3 2 3 65535", "config-set 1 3 4 3 3601", "config-set 1 1 1 3 200",
                           // list values that name no item
                           "config-set 1 3 1 2 200", "config-set 1 1 1 7 7"}
            << QStringList{"leave 2 2 2 Esc", "leave 2 2 4 Enter", "leave 0 2 1 click", "leave 2 1 1 Enter",
                           "leave 0 6 1 Esc", "leave 2 1 1 click", "leave 0 6 1 Enter", "leave 0 2 1 Esc",
                           "leave 2 2 2 Enter", "leave 2 2 2 click"};
        // Keys numbered past the table's 64 entries, one of a type no item names.
        QTest::newRow("Торнел-А: keys beyond the ranges of their editors")
            << 1
            << QStringList{"config-key 1 64 64 200 255 128 1 2 3 4 5 6",
                           "config-key 1 65534 65534 3 1 254 255 255 255 255 255 255"}
            << QStringList{"enter 3 2 editKeyNo#", "enter 3 1 editKeyType#", "enter 3 1 editKeyNo#",
                           "enter 3 2 editKeyType#"};
        QTest::newRow("Торнел-АСПТ: a level above 99 of a key past the table's 32")
            << 2 << QStringList{"config-key 2 40 40 2 1 150 170 187 204 221 238 255"}
            << QStringList{"enter 2 1 CSpinKeyLocLevel#", "enter 2 1 editKeyNo#", "enter 2 1 CSpinKeyLocLevel#"};
    }

    void repeatedNamesKeepTheirPlaces_data()
    {
        QTest::addColumn<bool>("throughFile");  // Save, New and Open between Read and Write
        QTest::addColumn<QStringList>("texts"); // typed into the texts "Примечание" before Write
        QTest::newRow("Read, Write") << false << QStringList();
        QTest::newRow("Read, Save, Open, Write") << true << QStringList();
        QTest::newRow("Read, two texts of one name typed, Write")
            << false << QStringList{QStringLiteral("Склад"), QStringLiteral("Двор")};
    }

    // A catalogue gives one name to several things: each value stays in its own place on the
    // pages, in the file, on the device after Write and on the pages of the read-back.
    void repeatedNamesKeepTheirPlaces()
    {
        QFETCH(bool, throughFile);
        QFETCH(QStringList, texts);
        using namespace RepeatedNames;
        User user(Device, FileContent::read(Catalogue));
        QVERIFY(user.holds(Address, Commands));
        const Held before = held(user.fixture, Address);
        QCOMPARE(before.value(QStringLiteral("T1C1")), QStringLiteral("11,77,5,200,0,0"));

        QVERIFY(user.read({}));
        QCOMPARE(shown(user.fixture), Shown);
        QCOMPARE(heldValues(user.fixture), HeldValues);
        if (throughFile) {
            user.save(user.file(QStringLiteral("read.DEV")));
            user.newConfiguration();
            user.open(user.file(QStringLiteral("read.DEV")));
            QCOMPARE(shown(user.fixture), Shown);
            QCOMPARE(heldValues(user.fixture), HeldValues);
        }
        QStringList edits;
        QStringList readBack = Shown;
        QStringList readBackHeld = HeldValues;
        for (int i = 0; i < texts.size(); ++i) {
            edits << QStringLiteral("text 0 %1 1 %2").arg(4 + i).arg(texts[i]);
            readBack[4 + i] = QStringLiteral("0/%1/1 %2").arg(4 + i).arg(texts[i]);
            readBackHeld[4 + i] = texts[i];
        }
        user.edits(edits);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(user.write());
        QCOMPARE(held(user.fixture, Address), before);
        QCOMPARE(shown(user.fixture), readBack);
        QCOMPARE(heldValues(user.fixture), readBackHeld);
        QCOMPARE(user.fixture.messages(), QStringList());
    }

    // The second of two tables "Выходы" never answers: the read and the write's question name
    // it by its place among the tables of that name.
    void aTableOfARepeatedNameIsNamedByItsPlace()
    {
        using namespace RepeatedNames;
        User user(Device, FileContent::read(Catalogue));
        QVERIFY(user.holds(Address, Commands + QStringList{"config-drop 4 04"}));
        QVERIFY(user.read({}));
        QVERIFY(user.write(true));
        const QStringList messages = user.fixture.messages();
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages[0].contains(QStringLiteral("не считано 4 («Выходы» (№2 из 2) - 4)")),
                 qPrintable(messages[0]));
        QVERIFY2(messages[1].startsWith(QStringLiteral("В таблице «Выходы» (№2 из 2) есть значения, не считанные")),
                 qPrintable(messages[1]));
    }

    // A file saved before the catalogue lost the middle one of three "Резерв": Open names the
    // value it leaves out, and Write puts the others into their own bytes, not a namesake's.
    void aFileOfAnEarlierCatalogueWritesEachValueToItsOwnPlace()
    {
        using namespace RepeatedNames;
        User user(Device, FileContent::read(Catalogue));
        QVERIFY(user.holds(Address, Commands));
        QVERIFY(user.read({}));
        user.save(user.file(QStringLiteral("read.DEV")));
        QByteArray changed = FileContent::read(Catalogue);
        const QByteArray middle = R"(<Parameter name="Резерв" type="числовой" can_id_razdel="0" address="2")";
        const qsizetype from = changed.indexOf(middle);
        QVERIFY(from > 0);
        changed.remove(from, changed.indexOf('\n', from) + 1 - from);
        QVERIFY(FileContent::write(user.fixture.cataloguePath(), changed));

        user.fixture.answerer.handle(ChooseFile(user.file(QStringLiteral("read.DEV")))).click(QStringLiteral("btnOK"));
        user.fixture.form->actOpenFile->trigger();
        QCOMPARE(user.fixture.messages(),
                 QStringList{"Таблица «Общие параметры»: параметров «Резерв» (№2 из 3) из файла в ней больше нет; их "
                             "значения не загружены."});
        QVERIFY(user.write());
        QCOMPARE(held(user.fixture, Address).value(QStringLiteral("T1C1")), QStringLiteral("11,0,5,200,0,0"));
    }

    // The user picks an item whose name another item shares ("Авто" for 1 and for 5), in the
    // dropped list or with the space bar: the cell holds that item's value, not the first one's
    // of that name. It drops down on that item again, is saved and opens so, and goes to the
    // device so.
    void pickedItemOfASharedNameKeepsItsValue_data()
    {
        QTest::addColumn<QString>("before"); // the device's list value before the read
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("item");       // the item picked
        QTest::addColumn<QString>("value");  // its value
        QTest::addColumn<QString>("stored"); // what a saved file holds for it
        QTest::newRow("the second Авто clicked") << "0"
                                                 << "pick 0 2 1 3" << 3 << "5"
                                                 << "5";
        QTest::newRow("the first Авто clicked where the second was") << "5"
                                                                     << "pick 0 2 1 1" << 1 << "1"
                                                                     << "1";
        QTest::newRow("a step onto the second Авто") << "2"
                                                     << "step 0 2 1" << 3 << "5"
                                                     << "5";
        QTest::newRow("a step back round onto the second Авто") << "0"
                                                                << "step 0 2 1 back" << 3 << "5"
                                                                << "5";
        QTest::newRow("a step back from the second Авто") << "5"
                                                          << "step 0 2 1 back" << 2 << "2"
                                                          << "Дежурный";
        QTest::newRow("a step from the first Авто onto the next item") << "1"
                                                                       << "step 0 2 1" << 2 << "2"
                                                                       << "Дежурный";
    }

    void pickedItemOfASharedNameKeepsItsValue()
    {
        QFETCH(QString, before);
        QFETCH(QString, edit);
        QFETCH(int, item);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        using namespace RepeatedNames;
        User user(Device, FileContent::read(Catalogue));
        QVERIFY(user.holds(Address, {QStringLiteral("config-set 4 1 1 3 %1").arg(before)}));
        QVERIFY(user.read({}));
        user.edits({edit});
        if (QTest::currentTestFailed())
            return;
        const ParameterGrid *grid = user.fixture.grid(0);
        QCOMPARE(grid->HeldValue(2, 1).value_or(
                     user.fixture.form->ItemNameToValue(*grid->RowParam(2), grid->CellText(2, 1))),
                 value);
        QCOMPARE(user.itemOpenedOn(0, 2, 1), item);

        user.save(user.file(QStringLiteral("picked.DEV")));
        QCOMPARE(listValuesStored(FileContent::read(user.file(QStringLiteral("picked.DEV")))), QStringList{stored});
        user.newConfiguration();
        user.open(user.file(QStringLiteral("picked.DEV")));
        grid = user.fixture.grid(0);
        QCOMPARE(grid->HeldValue(2, 1), value);
        QCOMPARE(user.itemOpenedOn(0, 2, 1), item);

        QVERIFY(user.write());
        QCOMPARE(held(user.fixture, Address).value(QStringLiteral("T1C1")), QStringLiteral("0,0,%1,0,0,0").arg(value));
        QCOMPARE(user.fixture.messages(), QStringList());
    }

    // Read, open editors and leave them as they opened: the pages, a saved file and the device
    // after a Write hold what the device held, values beyond the catalogue's ranges included.
    void untouchedEditorsChangeNothing()
    {
        QFETCH(int, address);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, edits);
        User user;
        QVERIFY(user.holds(address, commands));
        const Held before = held(user.fixture, address);

        QVERIFY(user.read(heldKeys(before)));
        const QStringList read = shown(user.fixture);
        user.save(user.file(QStringLiteral("read.DEV")));
        user.edits(edits);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(shown(user.fixture), read);
        user.save(user.file(QStringLiteral("left.DEV")));
        QCOMPARE(FileContent::read(user.file(QStringLiteral("left.DEV"))),
                 FileContent::read(user.file(QStringLiteral("read.DEV"))));
        QVERIFY(user.write());
        QCOMPARE(held(user.fixture, address), before);
        QCOMPARE(user.fixture.messages(), QStringList());
    }

    // Read, edit, Write: the device takes the edits and keeps everything else as it held it.
    void editsChangeOnlyWhatTheyChange()
    {
        QFETCH(int, address);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, changes);
        User user;
        QVERIFY(user.holds(address, commands));
        Held expected = held(user.fixture, address);
        for (const QString &change : std::as_const(changes)) {
            const QStringList words = change.split(u' ');
            QStringList values = expected.value(words[0]).split(u',');
            QVERIFY2(words[1].toInt() <= values.size(), qPrintable(change));
            values[words[1].toInt() - 1] = words[2];
            expected[words[0]] = values.join(u',');
        }

        QVERIFY(user.read(heldKeys(held(user.fixture, address))));
        user.edits(edits);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(user.write());
        QCOMPARE(held(user.fixture, address), expected);
        QCOMPARE(user.fixture.messages(), QStringList());

        // What the user changed is theirs, never a default standing in for a value not read:
        // after the read-back, and in the file saved then.
        const auto changedCells = [&] {
            QStringList cells;
            for (const QString &edit : std::as_const(edits))
                if (const QStringList words = edit.split(u' '); words[0] != QLatin1String("tick"))
                    cells << user.fixture.cell(words[1].toInt(), words[2].toInt(), words[3].toInt());
            return cells;
        };
        const QStringList written = changedCells();
        for (int i = 0; const QString &edit : std::as_const(edits)) {
            const QStringList words = edit.split(u' ');
            if (words[0] == QLatin1String("tick"))
                continue;
            const QString &cell = written[i++];
            QVERIFY2(!cell.startsWith(u'?'), qPrintable(edit + QStringLiteral(": ") + cell));
            if (words[0] == QLatin1String("text"))
                QCOMPARE(cell, words.mid(4).join(u' '));
        }
        user.save(user.file(QStringLiteral("written.DEV")));
        user.open(user.file(QStringLiteral("written.DEV")));
        QCOMPARE(changedCells(), written);
    }
};

QTEST_MAIN(ConfigRoundTripTest)
#include "tst_config_round_trip.moc"
