#include "editor/MainForm.h"

#include "catalogue/Action.h"
#include "catalogue/NamePlaces.h"
#include "editor/CParam.h"
#include "editor/ParameterGrid.h"
#include "editor/ParameterGridHandlers.h"
#include "editor/TablePages.h"
#include "exchange/ReadTree.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "platform/Ownership.h"
#include "platform/SmallMemo.h"

#include <QVBoxLayout>

// A cell takes its image from the read value it shows.
static_assert(GridCell::NotRead == ReadTree::NotReadImageIndex);

namespace {

// A text that converts to this counts as no list value: it is shown as it is.
constexpr int32_t NoListInteger = -1;

// A column's table address in decimal. The catalogue gives one address per column; a column
// without one is taken as address 00 rather than read past the list.
QString columnAddress(const CTable &table, int column)
{
    const QString address = column < table.TabAddr.size() ? table.TabAddr[column] : QStringLiteral("00");
    return Numbers::decimalText(Numbers::strToInt(QStringLiteral("0x") + address));
}

// The value records of a data parameter, in column order; other children are passed over.
TreeNode *nextValueNode(TreeNode *node)
{
    while (node && !node->record<CItem>())
        node = node->nextSibling();
    return node;
}

} // namespace

QString TMainForm::ItemNameToValue(const CParam &row, const QString &text) const
{
    int32_t number = 0;
    if (row.Kind != CParam::ListKind || Numbers::tryStrToInt(text, number))
        return text;
    const qsizetype item = row.ItemNames.indexOf(text);
    if (item < 0 || item >= row.ItemValues.size())
        return text;
    const QString &value = row.ItemValues[item];
    try {
        return ValueToItemName(row, value) == text ? value : text;
    } catch (const EConvertError &) {
        // An item before it holds no number: the name stays as it is written.
        return text;
    }
}

QString TMainForm::ValueToItemName(const CParam &row, const QString &value) const
{
    if (row.Kind != CParam::ListKind)
        return value;
    const int32_t wanted = Numbers::strToIntDef(value, NoListInteger);
    if (wanted == NoListInteger)
        return value;
    // Item values are converted strictly: a catalogue item that is no integer stops the build.
    const qsizetype count = qMin(row.ItemNames.size(), row.ItemValues.size());
    for (qsizetype i = 0; i < count; ++i)
        if (Numbers::strToInt(row.ItemValues[i]) == wanted)
            return row.ItemNames[i];
    return value;
}

void TMainForm::BuildParameterPage(QWidget *page, TreeNode *table, TreeNode *dataTable, bool withData)
{
    // Data that lacks the table stands for a device whose table was never read (a file saved
    // before the catalogue gave the device the table); New has no data and shows plain defaults.
    const bool tableGained = withData && !dataTable;
    if (!dataTable)
        withData = false;
    const CTable *tableRecord = table->record<CTable>();
    if (!tableRecord || !table->hasChildren())
        return;

    const int columns = qMax(tableRecord->columns, 0);
    if (IsLoopsTable(tableRecord->name))
        LoopCount = columns;

    const QString number = QString::number(PageCounter);
    auto *grid = Ownership::create<ParameterGrid>(page, page, QStringLiteral("lvQ") + number, columns,
                                                  tableRecord->column_width);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    grid->gridDelegate()->setCurrentCell(
        [this](int row, int column) { return SelColumn > 0 && row == SelRow && column == SelColumn; });

    // Each parameter takes the data parameter of its name and its place among those of that name.
    NamePlaces::Matcher dataParameters(withData ? dataTable : nullptr);

    // In a multi-column table the first parameter's defaults are the column addresses.
    const TreeNode *firstParameter = table->firstChild();
    CAction action;

    // Whether the data lacked a value of a parameter it holds.
    bool valuesMissing = false;
    // The parameters the data lacks.
    QStringList parametersGained;
    std::vector<GridRow> rows;
    rows.reserve(std::size_t(table->count()));
    for (TreeNode *parameter = table->firstChild(); parameter; parameter = parameter->nextSibling()) {
        const CParameter *record = parameter->record<CParameter>();
        GridRow row;
        row.caption = parameter->text;

        auto param = std::make_shared<CParam>();
        if (record) {
            param->Kind = CParam::KindOfType(record->type);
            param->Min = record->min_value;
            param->Max = record->max_value;
        }
        for (TreeNode *child = parameter->firstChild(); child; child = child->nextSibling())
            if (const CItem *item = child->record<CItem>()) {
                param->ItemNames.append(item->name);
                param->ItemValues.append(item->value);
            }
        row.param = param;

        // Numbers are shown shifted by the parameter's offset and wrapped into its range;
        // anything that is no integer (an item's name, "+") stays as it is, and so does a text
        // row, whatever it holds ("007" is a name, not the number 7).
        const auto shownNumber = [&](const QString &text) {
            int32_t value = 0;
            if (!record || param->Kind == CParam::TextKind || !CParam::CellInteger(text, value))
                return text;
            const auto shifted = int32_t(uint32_t(value) + uint32_t(record->formula));
            return Numbers::decimalText(action.WrapValue(shifted, parameter));
        };
        // A row's columns mostly repeat a few values: each is worked out once.
        SmallMemo<QString, QString> shownTexts;
        const auto shown = [&](const QString &held) {
            if (const QString *known = shownTexts.find(held))
                return *known;
            const QString text = shownNumber(ValueToItemName(*param, held));
            shownTexts.keep(held, text);
            return text;
        };

        TreeNode *dataParameter = dataParameters.next(parameter);
        TreeNode *value = dataParameter ? nextValueNode(dataParameter->firstChild()) : nullptr;
        // A parameter the data's table lacks (a file saved before the catalogue gave the table
        // the parameter) was never read either.
        const bool parameterGained = record && (tableGained || (withData && !dataParameter));
        if (parameterGained)
            parametersGained << parameter->text;
        row.cells.reserve(std::size_t(columns));
        for (int column = 0; column < columns; ++column) {
            GridCell cell;
            QString held;
            if (value) {
                held = value->record<CItem>()->value;
                cell.image = value->imageIndex;
                value = nextValueNode(value->nextSibling());
            } else {
                if (param->Kind == CParam::SystemKind || (columns > 1 && parameter == firstParameter && record))
                    held = columnAddress(*tableRecord, column);
                else
                    held = record ? record->default_value : QString();
                // The data holds the parameter, but no value for this column (a file saved before
                // the catalogue gave the table more columns), or no parameter at all: the default
                // stands in for a value never read, and a write asks before it goes over the
                // device's own.
                if (dataParameter || parameterGained)
                    cell.image = GridCell::NotRead;
                if (dataParameter)
                    valuesMissing = true;
            }
            held = ItemNameToValue(*param, held);
            cell.text = shown(held);
            cell.heldShownAs = cell.text;
            cell.held = std::move(held);
            row.cells.push_back(std::move(cell));
        }
        rows.push_back(std::move(row));
    }
    grid->SetRows(std::move(rows));
    grid->FitCaptionsWhenShown(font());
    BindGridHandlers(*this, grid);
    if (valuesMissing)
        DataChanges << QStringLiteral("Таблица «%1»: в файле значения не всех её %2 колонок; в остальных "
                                      "показаны значения по умолчанию, отмеченные как не считанные из прибора.")
                           .arg(table->text)
                           .arg(columns);
    if (tableGained && !parametersGained.isEmpty())
        DataChanges << QStringLiteral("Таблицы «%1» нет в файле; показаны значения по умолчанию, отмеченные как не "
                                      "считанные из прибора.")
                           .arg(table->text);
    else if (!parametersGained.isEmpty())
        DataChanges << QStringLiteral("Таблица «%1»: в файле нет параметров «%2»; показаны их значения по умолчанию, "
                                      "отмеченные как не считанные из прибора.")
                           .arg(table->text, parametersGained.join(QStringLiteral("», «")));
}
