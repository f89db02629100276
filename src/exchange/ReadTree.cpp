/*
 * Turns configuration replies into the read tree's value nodes. Table::of decides once per table
 * how replies are found: by key number for a key table, by the section's first reply for a
 * one-column table whose first parameter is not SYS, and otherwise by one hexadecimal address per
 * column. FillParameterFromPakets then asks reply() for each column's reply and extracts the
 * parameter's masked bytes. The node's text comes from valueText, or from notReceivedText when
 * nothing arrived.
 */
#include "exchange/ReadTree.h"

#include "catalogue/CatalogueReader.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/NamePlaces.h"
#include "exchange/ConfigFrames.h"
#include "exchange/ReplyValue.h"
#include "platform/Numbers.h"
#include "platform/SmallMemo.h"

namespace ReadTree {

namespace {

const TreeNode *firstParameter(const TreeNode *tableNode)
{
    for (const TreeNode *child = tableNode->firstChild(); child; child = child->nextSibling())
        if (child->record<CParameter>())
            return child;
    return nullptr;
}

} // namespace

Table Table::of(const TreeNode *tableNode, QStringList &problems)
{
    Table layout;
    layout.node = tableNode;
    layout.table = tableNode->record<CTable>();
    const CTable &table = *layout.table;
    const TreeNode *first = firstParameter(tableNode);
    const CParameter *firstRecord = first ? first->record<CParameter>() : nullptr;
    layout.keyReplies = table.can_type == ConfigFrames::KeyTableKind;
    layout.firstParameterRecord = firstRecord;
    // A one-column table takes the first reply of its section, unless its first parameter is of
    // type SYS in any letter case. In that case it needs its address, like a multi-column table.
    layout.anyTableAddress =
        !layout.keyReplies && table.columns == 1 && firstRecord && firstRecord->type.toUpper() != QLatin1String("SYS");

    // Table addresses tell columns apart and stand in for the first parameter's missing values;
    // key replies name their key instead, and a key's missing value is left out.
    const bool needsAddresses = firstRecord && !layout.keyReplies && !layout.anyTableAddress;
    if (!needsAddresses)
        return layout;
    // One entry per column keeps tableAddresses aligned with the columns: a column without a
    // TabAddr entry, or with one that does not parse, gets none.
    for (int column = 0; column < table.columns; ++column) {
        if (column >= table.TabAddr.size()) {
            layout.tableAddresses.append(std::nullopt);
            continue;
        }
        int32_t address = 0;
        // The entry is hexadecimal text without a prefix: with 0x put in front, "1A" gives 26.
        if (Numbers::tryStrToInt(QStringLiteral("0x") + table.TabAddr[column], address)) {
            layout.tableAddresses.append(address);
            continue;
        }
        layout.tableAddresses.append(std::nullopt);
        problems.append(QStringLiteral("Таблица %1, колонка %2: адрес таблицы \"%3\" не является "
                                       "шестнадцатеричным числом.")
                            .arg(NamePlaces::quoted(tableNode))
                            .arg(column + 1)
                            .arg(table.TabAddr[column]));
    }
    // A shortage of addresses is reported here once for the whole table; columns that merely lack
    // an entry were not reported above.
    if (table.TabAddr.size() < table.columns)
        problems.append(QStringLiteral("Таблица %1: адресов таблицы %2, а колонок %3.")
                            .arg(NamePlaces::quoted(tableNode))
                            .arg(table.TabAddr.size())
                            .arg(table.columns));
    return layout;
}

const TPaket *Table::reply(const ConfigReplies &replies, int section, int column, int32_t keyNumber) const
{
    // For AnyKey the section's first key reply is taken; any other number asks for the reply that
    // carries that key.
    if (keyReplies)
        return keyNumber == ConfigFrames::AnyKey ? replies.firstKey(section) : replies.withKey(section, keyNumber);
    if (anyTableAddress)
        return replies.first(section, table->can_type);
    // A column with no usable address finds no reply, so its values count as not received.
    if (column >= tableAddresses.size() || !tableAddresses[column])
        return nullptr;
    return replies.withTableAddress(section, table->can_type, *tableAddresses[column]);
}

// Example: in a three-column table with addresses 0x10, 0x11 and 0x12, the first parameter's
// missing value in column 1 shows "17". Any other parameter, or a column without an address, shows
// the catalogue default.
QString Table::notReceivedText(const CParameter &parameter, int column) const
{
    // The first parameter of a multi-column table numbers the columns.
    if (table->columns > 1 && &parameter == firstParameterRecord && column < tableAddresses.size() &&
        tableAddresses[column])
        return Numbers::decimalText(*tableAddresses[column]);
    return parameter.default_value;
}

// With address_bit 0x04, 0x0F gives 4 and 0x0B gives 0. With address_bit 0, or with a negative
// value, the value passes through unchanged.
int32_t heldValue(int32_t value, const CParameter &parameter)
{
    // Negative values are whole numbers of their own; only non-negative ones carry flag bits.
    return parameter.address_bit != 0 && value >= 0 ? value & parameter.address_bit : value;
}

QString valueText(int32_t value, const CParameter &parameter)
{
    const int32_t held = heldValue(value, parameter);
    // This uses the same condition as heldValue's masking: a flagged boolean shows "+" when its
    // bit is set, while a negative value shows its number.
    if (parameter.address_bit != 0 && value >= 0 && parameter.type == QStringLiteral("логический"))
        return held != 0 ? QStringLiteral("+") : QStringLiteral(" ");
    return Numbers::decimalText(held);
}

} // namespace ReadTree

void FillParameterFromPakets(const ConfigReplies &replies, const ReadTree::Table &table, const TreeNode *parameter,
                             int32_t keyNumber, TreeNodes *view, TreeNode *parameterNode, QStringList &problems)
{
    const CParameter *record = parameter->record<CParameter>();
    int32_t mask = 0;
    // A mask that does not parse leaves every column not received. In a key table this means no
    // value nodes at all, because the first missing value ends the parameter.
    const bool maskKnown = Numbers::tryStrToInt(record->address, mask);
    if (!maskKnown)
        problems.append(QStringLiteral("Таблица %1, параметр %2: адрес данных \"%3\" не является целым числом.")
                            .arg(NamePlaces::quoted(table.node), NamePlaces::quoted(parameter), record->address));

    // Every value node is named after the parameter's first list item, or the parameter, and
    // holds the received text whatever element that item was read from.
    auto valueItem = std::make_shared<CItem>();
    valueItem->ElementName = QStringLiteral("Item");
    valueItem->name = record->name;
    for (const TreeNode *child = parameter->firstChild(); child; child = child->nextSibling())
        if (const CItem *item = child->record<CItem>()) {
            valueItem->name = item->name;
            break;
        }
    const NodeData valueName = valueItem;
    // The tree is only read once built: columns that show the same value share its record,
    // found again by the received number, or by the text that stands in for a missing value.
    SmallMemo<int32_t, NodeData> receivedRecords;
    SmallMemo<QString, NodeData> missingRecords;
    // Adds a node on an earlier column's record. Its image tells whether the value arrived; its
    // selected image is the same either way.
    const auto addShared = [&](const NodeData &shared, bool received) {
        TreeNode *node = view->addChild(parameterNode, valueItem->name, shared);
        node->imageIndex = received ? CatalogueReader::ItemImage : ReadTree::NotReadImageIndex;
        node->selectedIndex = CatalogueReader::ItemImage;
    };
    view->reserveChildren(parameterNode, table.table->columns);

    for (int column = 0; column < table.table->columns; ++column) {
        std::optional<int32_t> value;
        if (maskKnown)
            if (const TPaket *reply = table.reply(replies, record->can_id_razdel, column, keyNumber))
                value = ReplyValue::extract(*reply, mask);
        // Example: the first and third columns both receive 5. The first column creates a node and
        // keeps its record under 5; the third adds a node sharing that record.
        if (value) {
            if (const NodeData *shared = receivedRecords.find(*value))
                addShared(*shared, true);
            else if (const TreeNode *node = TConfigForm::CopyCatalogueNode(
                         valueName, ReadTree::valueText(*value, *record), false, parameterNode, view))
                receivedRecords.keep(*value, node->data);
            continue;
        }
        // A key's field that did not arrive is absent, not defaulted.
        if (table.keyReplies)
            return;
        // For a key table, a missing value returns from the whole parameter, so later columns get
        // no node even when their replies came. Missing values share records by text: where the
        // first parameter numbers the columns, each column's text differs and gets its own record.
        const QString text = table.notReceivedText(*record, column);
        if (const NodeData *shared = missingRecords.find(text))
            addShared(*shared, false);
        else if (const TreeNode *node = TConfigForm::CopyCatalogueNode(valueName, text, true, parameterNode, view))
            missingRecords.keep(text, node->data);
    }
}
