#include "editor/DevFile.h"

#include "catalogue/Action.h"
#include "catalogue/RecordTreeView.h"
#include "editor/CParam.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "editor/TablePages.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"
#include "platform/XmlText.h"

namespace DevFile {

namespace {

const QString DevExtension = QStringLiteral(".DEV");

// The lines of the file, built straight into UTF-8.
class Lines {
public:
    QByteArray bytes;

    void line(const char *text)
    {
        bytes += text;
        bytes += "\r\n";
    }

    // "<element" without its ">": attributes follow.
    void begin(const char *element)
    {
        bytes += '<';
        bytes += element;
    }
    void attribute(const char *name, const QString &value, bool spaced = false)
    {
        attributeName(name, spaced);
        // Most values hold nothing to escape: they go in as they are.
        bool plain = true;
        for (qsizetype i = 0; i < value.size() && plain; ++i) {
            const char16_t c = value[i].unicode();
            plain = c >= 0x20 && c < 0xD800 && c != u'&' && c != u'"' && c != u'<' && c != u'>';
        }
        bytes += (plain ? value : escaped(value)).toUtf8();
        bytes += '"';
    }
    void attribute(const char *name, qint64 value, bool spaced = false)
    {
        attributeName(name, spaced);
        bytes += QByteArray::number(value);
        bytes += '"';
    }
    void end() { bytes += ">\r\n"; }

    void close(const char *element)
    {
        bytes += "</";
        bytes += element;
        bytes += ">\r\n";
    }

private:
    // A reader turns a tab or a line end in an attribute into a blank unless it comes as a
    // reference; the control characters XML has no place for at all are left out, so the file
    // still opens.
    static QString escaped(const QString &value)
    {
        QString text = TMainForm::XmlEscape(XmlText(value));
        text.replace(u'\t', QStringLiteral("&#9;"));
        text.replace(u'\n', QStringLiteral("&#10;"));
        text.replace(u'\r', QStringLiteral("&#13;"));
        return text;
    }

    void attributeName(const char *name, bool spaced)
    {
        bytes += ' ';
        bytes += name;
        bytes += spaced ? " = \"" : "=\"";
    }
};

void writeParameters(Lines &lines, const TablePage &page, const ParameterGrid &grid)
{
    // A row's binding always exists for a grid built from the table; without one a cell is
    // stored as shown.
    const CParam noBinding;
    int row = 0;
    for (const TreeNode *parameter = page.table->firstChild(); parameter; parameter = parameter->nextSibling(), ++row) {
        const CParameter *record = parameter->record<CParameter>();
        if (!record)
            continue;
        lines.begin("Parameter");
        lines.attribute("name", record->name);
        lines.attribute("type", record->type);
        lines.attribute("address", record->address);
        lines.attribute("default_value", record->default_value);
        lines.end();
        const CParam &binding = grid.RowParam(row) ? *grid.RowParam(row) : noBinding;
        for (int column = 1; column <= page.record->columns; ++column) {
            lines.begin("ItemValue");
            lines.attribute("id", column);
            lines.attribute("name", QString());
            // A cell the user has not changed keeps the value it was read or opened with: its
            // shown text would be wrapped into the range once more on every save.
            const std::optional<QString> held = grid.HeldValue(row, column);
            lines.attribute("value", held ? binding.StoredValue(*held)
                                          : StoredValue(parameter, binding, grid.CellText(row, column)));
            // The default that stood in for a value the device never sent opens marked as such,
            // so a write asks again before it goes over the device's own value.
            if (held && grid.IsNotRead(row, column) && !grid.IsHeldPicked(row, column))
                lines.attribute("not_read", 1);
            lines.end();
            lines.close("ItemValue");
        }
        lines.close("Parameter");
    }
}

void writeKeys(Lines &lines, const RecordTreeView &tree)
{
    const TreeNodes &nodes = *tree.Items();
    for (int i = 0; i < nodes.topCount(); ++i) {
        const CKey *key = nodes.top(i)->record<CKey>();
        if (!key)
            continue;
        lines.begin("Key");
        lines.attribute("id", key->id);
        lines.attribute("name", key->name);
        lines.attribute("key_type", key->key_type, true);
        lines.attribute("key_code", key->key_code, true);
        lines.attribute("master", key->master ? 1 : 0);
        lines.attribute("hos_count", key->hos_count);
        lines.attribute("KeyVz_Sn", key->KeyVz_Sn);
        lines.attribute("KeyLocLevel", key->KeyLocLevel);
        // Only a key that holds such bits carries them: other files stay as they always were.
        // The bits go as the signed number of their pattern, as every number of the file is
        // read: the highest bit makes it negative.
        if (key->arm_beyond)
            lines.attribute("arm_beyond", int32_t(key->arm_beyond));
        if (key->disarm_beyond)
            lines.attribute("disarm_beyond", int32_t(key->disarm_beyond));
        lines.end();
        // A flag the record lacks is written clear.
        for (int j = 1; j <= 2 * key->hos_count; ++j) {
            lines.begin("Key_hos");
            lines.attribute("id", j);
            lines.attribute("chk", key->Key_hos.value(j - 1, false) ? 1 : 0);
            lines.end();
            lines.close("Key_hos");
        }
        lines.close("Key");
    }
}

void writePasswords(Lines &lines, const RecordTreeView &tree)
{
    const TreeNodes &nodes = *tree.Items();
    for (int i = 0; i < nodes.topCount(); ++i) {
        const CPass *entry = nodes.top(i)->record<CPass>();
        if (!entry)
            continue;
        lines.begin("Pass");
        lines.attribute("id", entry->id);
        lines.attribute("name", entry->name);
        lines.attribute("password", entry->password, true);
        lines.attribute("administrator", entry->administrator ? 1 : 0);
        lines.attribute("disabled", entry->disabled ? 1 : 0);
        lines.attribute("access", entry->access ? 1 : 0);
        lines.attribute("hos_key", entry->hos_key ? 1 : 0);
        lines.attribute("hos_count", entry->hos_count);
        lines.end();
        for (int k = 1; k <= entry->hos_count; ++k) {
            lines.begin("Pass_hos");
            lines.attribute("id", k);
            lines.attribute("chk", entry->Pass_hos.value(k - 1, false) ? 1 : 0);
            lines.end();
            lines.close("Pass_hos");
        }
        lines.close("Pass");
    }
}

} // namespace

QString StoredValue(const TreeNode *parameter, const CParam &row, const QString &text)
{
    const CParameter *record = parameter->record<CParameter>();
    const int32_t formula = record ? record->formula : 0;
    if (row.Kind == CParam::TextKind)
        return text;
    if (row.Kind == CParam::ListKind) {
        const qsizetype item = row.ShownItem(text);
        if (row.IsNumberNamed(item))
            return row.ItemValues[item];
    }
    int32_t value = 0;
    if (!CParam::CellInteger(text, value))
        return text;
    return QString::number(int32_t(uint32_t(CAction().WrapValue(value, parameter)) - uint32_t(formula)));
}

QByteArray Content(const TMainForm &form, const TreeNode *device)
{
    Lines lines;
    lines.line("<?xml version=\"1.0\"?>");
    lines.line("<Root>");
    lines.line("<DeviceList>");
    const CDevice *record = device->record<CDevice>();
    const CDevice none;
    const CDevice &shown = record ? *record : none;
    lines.begin("Device");
    lines.attribute("name", shown.name);
    lines.attribute("version", shown.version);
    lines.attribute("device_id", shown.device_id);
    lines.attribute("device_addr", shown.device_addr);
    lines.end();
    for (const TablePage &page : TablePages(device, form.PageNumbers)) {
        const CTable &table = *page.record;
        lines.begin("Table");
        lines.attribute("type", table.type, true);
        lines.attribute("name", table.name);
        lines.attribute("columns", table.columns);
        lines.attribute("column_width", table.column_width);
        lines.attribute("obj_id", page.number);
        lines.end();
        if (table.type == QLatin1String("table")) {
            if (const auto *grid = pageControl<ParameterGrid>(form, QStringLiteral("lvQ"), page.number))
                writeParameters(lines, page, *grid);
        } else if (table.type == QLatin1String("key")) {
            if (const auto *tree = pageControl<RecordTreeView>(form, QStringLiteral("tvKey"), page.number))
                writeKeys(lines, *tree);
        } else if (table.type == QLatin1String("pass")) {
            if (const auto *tree = pageControl<RecordTreeView>(form, QStringLiteral("tvPass"), page.number))
                writePasswords(lines, *tree);
        }
        lines.close("Table");
    }
    lines.close("Device");
    lines.close("DeviceList");
    lines.close("Root");
    return lines.bytes;
}

QString WithDevExtension(const QString &path)
{
    return WithExtension(path, DevExtension);
}

} // namespace DevFile

QString TMainForm::XmlEscape(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&amp;"));
    escaped.replace(u'"', QStringLiteral("&quot;"));
    escaped.replace(u'<', QStringLiteral("&lt;"));
    escaped.replace(u'>', QStringLiteral("&gt;"));
    return escaped;
}
