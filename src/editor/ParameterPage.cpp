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

// A column's table address in decimal. The catalogue gives one address per column; a column
// without one is taken as address 00 rather than read past the list.
QString columnAddress(const CTable &table, int column)
{
    const QString address = column < table.TabAddr.size() ? table.TabAddr[column] : QStringLiteral("00");
    return Numbers::decimalText(Numbers::strToInt(QStringLiteral("0x") + address));
}

// What tells a parameter from its namesakes in a file saved before the catalogue changed: the
// bytes of the frame its value takes, as a number wherever it reads as one.
QString parameterAddress(const TreeNode *node)
{
    const CParameter *record = node->record<CParameter>();
    if (!record)
        return QString();
    const QString address = record->address.trimmed();
    int32_t number = 0;
    return Numbers::tryStrToInt(address, number) ? QString::number(number) : address;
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
    return row.ValueOfName(text);
}

QString TMainForm::ValueToItemName(const CParam &row, const QString &value) const
{
    return row.NameOfValue(value);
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

    // Each parameter takes the data parameter of its name and its place among those of that
    // name, or, where the catalogue has changed since, of its address in the frames.
    NamePlaces::Matcher dataParameters(withData ? dataTable : nullptr, parameterAddress);

    // In a multi-column table the first parameter's defaults are the column addresses.
    const TreeNode *firstParameter = table->firstChild();
    CAction action;

    // Whether the data lacked a value of a parameter it holds.
    bool valuesMissing = false;
    // The parameters the data lacks, and those whose values it cannot tell from their namesakes'.
    QStringList parametersGained;
    QStringList parametersUnclear;
    // Cells whose stored item name the catalogue now gives to items of several values.
    QStringList namesUnclear;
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
            param->Formula = record->formula;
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

        const NamePlaces::Matcher::Match match = dataParameters.next(parameter);
        TreeNode *dataParameter = match.node;
        TreeNode *value = dataParameter ? nextValueNode(dataParameter->firstChild()) : nullptr;
        // A parameter the data's table lacks (a file saved before the catalogue gave the table
        // the parameter) was never read either; nor was one the data cannot tell from its
        // namesakes.
        const bool unclear = record && withData && match.outcome == NamePlaces::Matcher::Outcome::Unclear;
        const bool parameterGained = record && !unclear && (tableGained || (withData && !dataParameter));
        if (parameterGained)
            parametersGained << NamePlaces::quoted(parameter);
        if (unclear)
            parametersUnclear << NamePlaces::quoted(parameter);
        QStringList columnsUnclear;
        QString nameUnclear;
        row.cells.reserve(std::size_t(columns));
        for (int column = 0; column < columns; ++column) {
            GridCell cell;
            QString held;
            bool fromData = false;
            if (value) {
                held = value->record<CItem>()->value;
                cell.image = value->imageIndex;
                value = nextValueNode(value->nextSibling());
                // A stored name the catalogue now gives to items of several values could stand
                // for any of them: the value is as good as never read.
                fromData = !param->NamesSeveralValues(held);
                if (!fromData) {
                    columnsUnclear << QString::number(column + 1);
                    nameUnclear = held;
                }
            } else if (dataParameter) {
                // The data holds the parameter, but no value for this column (a file saved
                // before the catalogue gave the table more columns).
                valuesMissing = true;
            }
            if (!fromData) {
                if (param->Kind == CParam::SystemKind || (columns > 1 && parameter == firstParameter && record))
                    held = columnAddress(*tableRecord, column);
                else
                    held = record ? record->default_value : QString();
                // The default stands in for a value never read, and a write asks before it goes
                // over the device's own.
                if (dataParameter || parameterGained || unclear)
                    cell.image = GridCell::NotRead;
            }
            held = ItemNameToValue(*param, held);
            cell.text = shown(held);
            cell.heldShownAs = cell.text;
            cell.held = std::move(held);
            row.cells.push_back(std::move(cell));
        }
        if (!columnsUnclear.isEmpty())
            namesUnclear << QStringLiteral("Таблица %1, параметр %2, %3: в файле «%4», а так в devices.xml названы "
                                           "несколько пунктов списка с разными значениями, и по имени не понять, "
                                           "какой из них был выбран; показано значение по умолчанию, отмеченное как "
                                           "не считанное из прибора.")
                                .arg(NamePlaces::quoted(table), NamePlaces::quoted(parameter),
                                     (columnsUnclear.size() == 1 ? QStringLiteral("колонка ")
                                                                 : QStringLiteral("колонки ")) +
                                         columnsUnclear.join(QStringLiteral(", ")),
                                     nameUnclear);
        rows.push_back(std::move(row));
    }
    grid->SetRows(std::move(rows));
    grid->FitCaptionsWhenShown(font());
    BindGridHandlers(*this, grid);

    const QString shownTable = NamePlaces::quoted(table);
    const QString defaultsShown =
        QStringLiteral("показаны значения по умолчанию, отмеченные как не считанные из прибора.");
    if (valuesMissing)
        DataChanges << QStringLiteral("Таблица %1: в файле значения не всех её %2 колонок; в остальных %3")
                           .arg(shownTable)
                           .arg(columns)
                           .arg(defaultsShown);
    // A table the data lacks altogether is told of by the page framework.
    if (!tableGained && !parametersGained.isEmpty())
        DataChanges << QStringLiteral("Таблица %1: в файле нет параметров %2; показаны их значения по умолчанию, "
                                      "отмеченные как не считанные из прибора.")
                           .arg(shownTable, parametersGained.join(QStringLiteral(", ")));
    if (!parametersUnclear.isEmpty())
        DataChanges << QStringLiteral("Таблица %1: параметры %2 в файле не те, что в devices.xml, и по файлу не "
                                      "понять, какое из значений чьё; у них %3")
                           .arg(shownTable, parametersUnclear.join(QStringLiteral(", ")), defaultsShown);
    QStringList leftOver;
    for (const TreeNode *dataParameter : dataParameters.leftOver())
        leftOver << NamePlaces::quoted(dataParameter);
    if (!leftOver.isEmpty())
        DataChanges << QStringLiteral("Таблица %1: параметров %2 из файла в ней больше нет; их значения не загружены.")
                           .arg(shownTable, leftOver.join(QStringLiteral(", ")));
    DataChanges << namesUnclear;
}
