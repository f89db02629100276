/*
 * Builds a catalogue device tree in code and reads values back out of a decoded read tree, for
 * tests. The constructor adds one CDevice top node and keeps it in `device`. Each `table` call
 * then hangs a CTable under that node, with a CParameter child per entry and a CItem grandchild
 * per list item. Nodes are named by their record names. The two `valuesOf` overloads go the other
 * way: they find a table by its node text, then a parameter by index, and list that parameter's
 * child values.
 */
#pragma once

// A catalogue device built in code, and a look into the read tree decoded for it.

#include "catalogue/RecordTree.h"

#include <QStringList>
#include <memory>

// Defaults give a numeric parameter in section 0 with mask "1", bit 0 and default "7"; only `name`
// must be set per entry.
struct ParameterEntry {
    QString name;
    QString type = QStringLiteral("числовой");
    int section = 0;
    QString mask = QStringLiteral("1");
    int addressBit = 0;
    QString defaultValue = QStringLiteral("7");
    QStringList items; // names of list items, values 0, 1, ...
};

class CatalogueTree {
public:
    TreeNodes tree;
    // Set once by the constructor; every table built by `table` is added under this node.
    TreeNode *device = nullptr;

    explicit CatalogueTree(int address = 5)
    {
        auto record = std::make_shared<CDevice>();
        record->ElementName = QStringLiteral("Device");
        record->name = QStringLiteral("Торнел-А");
        record->version = QStringLiteral("3.1");
        record->device_addr = address;
        device = tree.addChild(nullptr, record->name, record);
    }

    TreeNode *table(const QString &name, int canType, const QStringList &tableAddresses,
                    const QList<ParameterEntry> &parameters, const QString &type = QStringLiteral("table"),
                    int columns = -1)
    {
        auto record = std::make_shared<CTable>();
        record->ElementName = QStringLiteral("Table");
        record->name = name;
        record->type = type;
        record->can_type = canType;
        // A negative `columns` takes the address count, e.g. three table addresses and the default
        // -1 give 3 columns; 0 or more is kept as given.
        record->columns = columns >= 0 ? columns : int(tableAddresses.size());
        record->TabAddr = tableAddresses;
        TreeNode *node = tree.addChild(device, name, record);
        for (const ParameterEntry &entry : parameters) {
            auto parameter = std::make_shared<CParameter>();
            parameter->ElementName = QStringLiteral("Parameter");
            parameter->name = entry.name;
            parameter->type = entry.type;
            parameter->can_id_razdel = entry.section;
            parameter->address = entry.mask;
            parameter->address_bit = entry.addressBit;
            parameter->default_value = entry.defaultValue;
            TreeNode *parameterNode = tree.addChild(node, entry.name, parameter);
            for (int i = 0; i < entry.items.size(); ++i) {
                auto item = std::make_shared<CItem>();
                item->ElementName = QStringLiteral("Item");
                item->name = entry.items[i];
                // Item values are positions as text, so items {"нет", "да"} hold "0" and "1".
                item->value = QString::number(i);
                tree.addChild(parameterNode, item->name, item);
            }
        }
        return node;
    }
};

// A value as the read tree holds it: its text, and "?" in front when it was not received.
inline QStringList valuesOf(const TreeNode *parameter)
{
    QStringList values;
    for (const TreeNode *value = parameter->firstChild(); value; value = value->nextSibling())
        values.append((value->imageIndex == -555 ? QStringLiteral("?") : QString()) + value->record<CItem>()->value);
    return values;
}

// The values of a table's parameter (of a key row's, when row >= 0) in a read tree.
inline QStringList valuesOf(const TreeNodes &readTree, const QString &table, int parameter, int row = -1)
{
    // Walks the children of the first top node; with two tables of one text, the first one found
    // is used.
    for (const TreeNode *node = readTree.firstTop()->firstChild(); node; node = node->nextSibling())
        if (node->text == table) {
            // With row >= 0, `parameter` counts among the row node's children, not the table's.
            const TreeNode *parent = row >= 0 ? node->item(row) : node;
            return valuesOf(parent->item(parameter));
        }
    // A missing table yields the one-entry list "no table", so a comparison fails and shows why.
    return {QStringLiteral("no table")};
}
