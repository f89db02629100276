/*
 * Builds the export document from the controls on the main window's pages, not from stored
 * defaults. ShownConfiguration walks the shown device's table pages in order, finds each page's
 * control by name and page number, and hands it to the builder for that page type, which appends
 * tables to the document. Parameter grids become tables whose first column names the parameters,
 * split every ColumnsPerTable value columns. Key and password lists become one table each, sized
 * by the loop count of the list's first entry; checkLoops refuses any later entry with more loops.
 * Flags are written as "+" or left empty.
 */
#include "export/ShownConfiguration.h"

#include "catalogue/RecordTreeView.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "editor/TablePages.h"
#include "platform/Exceptions.h"

#include <algorithm>

namespace WordExport {

namespace {

const QString Set = QStringLiteral("+");

// A set flag becomes "+", a clear one an empty cell.
QString mark(bool set)
{
    return set ? Set : QString();
}

// Callers count loops from 1: loop(3) gives "ШС3".
QString loop(int number)
{
    return QStringLiteral("ШС") + QString::number(number);
}

// Fills row 0, one caption per column; every caller builds exactly as many captions as its table
// has columns, since Table::cell throws on a column past the end.
void header(Table &table, const QStringList &captions)
{
    for (int column = 0; column < captions.size(); ++column) {
        Cell &cell = table.cell(0, column);
        cell.text = captions[column];
        cell.fill = HeaderFill;
    }
}

// The flags of a list entry: the loops it covers, beyond its list's first entry's, have no
// column to go into.
void checkLoops(int32_t loops, int32_t firstLoops, const QString &what, const QString &name)
{
    // Fewer loops than the first entry pass, and so do negative counts. With a first entry of 4
    // loops, an entry of 6 throws here and the whole export fails.
    if (loops > firstLoops)
        throw PlatformError(QStringLiteral("%1 «%2»: число шлейфов %3 больше, чем у первой записи таблицы (%4); "
                                           "для лишних шлейфов в таблице нет столбцов.")
                                .arg(what, name)
                                .arg(loops)
                                .arg(firstLoops));
}

void addParameterTable(Document &document, const TablePage &page, const ParameterGrid &grid)
{
    // A negative column count counts as none: the do loop below still runs once and makes one
    // table of names only.
    const int columns = std::max(page.record->columns, 0);
    QStringList names;
    // The rows are the table node's children in tree order; a child without a parameter record is
    // named by its node text.
    for (const TreeNode *parameter = page.table->firstChild(); parameter; parameter = parameter->nextSibling()) {
        const CParameter *record = parameter->record<CParameter>();
        names << (record ? record->name : parameter->text);
    }
    if (names.isEmpty())
        return;
    int first = 0;
    do {
        // With 45 columns the tables cover 0–20, 20–40 and 40–45, i.e. 20, 20 and 5 value columns.
        const int last = std::min(first + ColumnsPerTable, columns);
        // The parameter names name the rows.
        Table &table = document.tables.emplace_back(page.record->name, int(names.size()) + 1, last - first + 1, 1);
        QStringList captions{QStringLiteral("Конфигурационные параметры")};
        // Columns are numbered in the whole table, so a second table starts at 21.
        for (int column = first; column < last; ++column)
            captions << QString::number(column + 1);
        header(table, captions);
        for (int row = 0; row < names.size(); ++row) {
            Cell &caption = table.cell(row + 1, 0);
            caption.text = names[row];
            caption.fill = HeaderFill;
            caption.left = true;
            // A grid narrower or shorter than its table has nothing there: an empty cell.
            for (int column = first; column < last; ++column) {
                Cell &cell = table.cell(row + 1, column - first + 1);
                // Value column `column` is read from grid column column + 1, the same number its
                // caption shows. A cell not read is greyed, and its text is still written.
                if (grid.IsNotRead(row, column + 1)) {
                    cell.fill = NotReadFill;
                    cell.colour = NotReadColour;
                }
                cell.text = grid.CellText(row, column + 1);
            }
        }
        first = last;
    } while (first < columns);
}

// Only top-level nodes, in their order; a node without an R record is skipped, so the row numbers
// follow the kept records.
template <class R> QList<const R *> entries(const RecordTreeView &tree)
{
    QList<const R *> found;
    const TreeNodes &nodes = *tree.Items();
    for (int i = 0; i < nodes.topCount(); ++i)
        if (const R *record = nodes.top(i)->record<R>())
            found << record;
    return found;
}

void addKeyTable(Document &document, const RecordTreeView &tree)
{
    const QList<const CKey *> keys = entries<CKey>(tree);
    if (keys.isEmpty())
        return;
    // The first entry's loop count sets the columns for the whole list; a negative one counts as
    // zero.
    const int loops = std::max(keys.first()->hos_count, 0);
    // Number and name tell the keys apart.
    Table &table =
        document.tables.emplace_back(QStringLiteral("Таблица ключей"), int(keys.size()) + 1, 2 * loops + 4, 2);
    // On paper the disarm flags come apart from the arm flags, not amid them.
    table.startGroup(4 + loops);
    // Column 1 holds the key's name.
    table.keepOnOneLine(1);
    QStringList captions{QStringLiteral("№ п/п"), QStringLiteral("Имя ключа"), QStringLiteral("Номер ключа"),
                         QStringLiteral("Мастер")};
    for (int k = 1; k <= loops; ++k)
        captions << loop(k) + QStringLiteral(" Взятие");
    for (int k = 1; k <= loops; ++k)
        captions << loop(k) + QStringLiteral(" Снятие");
    header(table, captions);
    for (int row = 1; row <= keys.size(); ++row) {
        const CKey &key = *keys[row - 1];
        checkLoops(key.hos_count, loops, QStringLiteral("Ключ"), key.name);
        const int own = std::max(key.hos_count, 0);
        table.cell(row, 0).text = QString::number(key.id);
        table.cell(row, 1).text = key.name;
        table.cell(row, 2).text = key.key_code;
        table.cell(row, 3).text = mark(key.master);
        // Arm flags under the arm columns, disarm flags under the disarm columns, also for a
        // key that covers fewer loops than the first.
        for (int j = 0; j < 2 * own && j < key.Key_hos.size(); ++j) {
            const int column = j < own ? 4 + j : 4 + loops + (j - own);
            table.cell(row, column).text = mark(key.Key_hos[j]);
        }
    }
}

void addPasswordTable(Document &document, const RecordTreeView &tree)
{
    const QList<const CPass *> passwords = entries<CPass>(tree);
    if (passwords.isEmpty())
        return;
    const int loops = std::max(passwords.first()->hos_count, 0);
    // 7 fixed columns plus one per loop; two name columns, number and name, repeat on each piece.
    Table &table =
        document.tables.emplace_back(QStringLiteral("Таблица паролей"), int(passwords.size()) + 1, loops + 7, 2);
    // On paper the loops come apart from the password's other columns, not amid them.
    table.startGroup(7);
    QStringList captions{QStringLiteral("№ п/п"),         QStringLiteral("Имя"),          QStringLiteral("Пароль"),
                         QStringLiteral("Администратор"), QStringLiteral("Заблокирован"), QStringLiteral("Доступ"),
                         QStringLiteral("Управляет ШС")};
    for (int k = 1; k <= loops; ++k)
        captions << loop(k);
    header(table, captions);
    for (int row = 1; row <= passwords.size(); ++row) {
        const CPass &entry = *passwords[row - 1];
        checkLoops(entry.hos_count, loops, QStringLiteral("Пароль"), entry.name);
        table.cell(row, 0).text = QString::number(entry.id);
        table.cell(row, 1).text = entry.name;
        // The table is for the installer's records: the passwords are shown as they are.
        table.cell(row, 2).text = entry.password;
        table.cell(row, 3).text = mark(entry.administrator);
        table.cell(row, 4).text = mark(entry.disabled);
        table.cell(row, 5).text = mark(entry.access);
        table.cell(row, 6).text = mark(entry.hos_key);
        // Flag k goes to column 7 + k; a negative count writes none.
        for (int k = 0; k < entry.hos_count && k < entry.Pass_hos.size(); ++k)
            table.cell(row, 7 + k).text = mark(entry.Pass_hos[k]);
    }
}

} // namespace

Document ShownConfiguration(const TMainForm &form)
{
    Document document;
    const TreeNode *device = form.CurrentDevice;
    // Without a shown device the document has no title and no tables.
    if (!device)
        return document;
    const CDevice *record = device->record<CDevice>();
    document.title = QStringLiteral("Конфигурация прибора ") + (record ? record->name : device->text) + u' ';
    for (const TablePage &page : TablePages(device, form.PageNumbers)) {
        if (page.record->type == QLatin1String("table")) {
            // A page whose control is missing is skipped, and so is any page type other than
            // table, key and pass.
            if (const auto *grid = pageControl<ParameterGrid>(form, QStringLiteral("lvQ"), page.number))
                addParameterTable(document, page, *grid);
        } else if (page.record->type == QLatin1String("key")) {
            if (const auto *tree = pageControl<RecordTreeView>(form, QStringLiteral("tvKey"), page.number))
                addKeyTable(document, *tree);
        } else if (page.record->type == QLatin1String("pass")) {
            if (const auto *tree = pageControl<RecordTreeView>(form, QStringLiteral("tvPass"), page.number))
                addPasswordTable(document, *tree);
        }
    }
    // A PlatformError from checkLoops leaves this function with no document.
    return document;
}

} // namespace WordExport
