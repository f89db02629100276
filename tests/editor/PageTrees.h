/*
 * Each helper makes a record of one element kind, fills the fields the page builders read, and
 * hangs it under its parent with addChild; a null parent makes a root device. Each helper returns
 * the new node, so calls nest device, then table, then parameter, then item. KeyCatalogue
 * assembles one device with an optional loops table and a key table from these helpers.
 */
#pragma once

// Catalogue, read and .DEV trees built in code for the page builders' tests.

#include "catalogue/RecordTree.h"

#include <QStringList>
#include <memory>

namespace PageTrees {

inline TreeNode *device(TreeNodes &tree, const QString &name, int address = 1, int type = 1)
{
    auto record = std::make_shared<CDevice>();
    record->ElementName = QStringLiteral("Device");
    record->name = name;
    record->device_addr = address;
    record->device_id = type;
    return tree.addChild(nullptr, name, record);
}

inline TreeNode *table(TreeNodes &tree, TreeNode *parent, const QString &name, const QString &type = "table",
                       int columns = 1, const QStringList &addresses = {"01"}, int width = 50)
{
    auto record = std::make_shared<CTable>();
    record->ElementName = QStringLiteral("Table");
    record->name = name;
    record->type = type;
    // A "key" table gets can_type 3, and any other type gets 1.
    record->can_type = type == QLatin1String("key") ? 3 : 1;
    record->columns = columns;
    record->column_width = width;
    record->max_key_count = 1;
    record->TabAddr = addresses;
    return tree.addChild(parent, name, record);
}

// The bounds and formula passed to parameter; all three default to zero.
struct Range {
    int min = 0;
    int max = 0;
    int formula = 0;
};

inline TreeNode *parameter(TreeNodes &tree, TreeNode *parent, const QString &name, const QString &type,
                           const QString &defaultValue = {}, Range range = {})
{
    auto record = std::make_shared<CParameter>();
    record->ElementName = QStringLiteral("Parameter");
    record->name = name;
    record->type = type;
    // Every parameter built here gets the address "1", whatever its table.
    record->address = QStringLiteral("1");
    record->default_value = defaultValue;
    record->min_value = range.min;
    record->max_value = range.max;
    record->formula = range.formula;
    return tree.addChild(parent, name, record);
}

// A list item of the catalogue ("Item"), a stored value of a .DEV file ("ItemValue") or a
// read value (an "Item" whose node image tells whether it was received).
inline TreeNode *item(TreeNodes &tree, TreeNode *parent, const QString &name, const QString &value,
                      const QString &element = QStringLiteral("Item"), int image = 3)
{
    auto record = std::make_shared<CItem>();
    record->ElementName = element;
    record->name = name;
    record->value = value;
    TreeNode *node = tree.addChild(parent, name, record);
    // The image is set on the node, not the record, after addChild has returned it.
    node->imageIndex = image;
    return node;
}

inline TreeNode *value(TreeNodes &tree, TreeNode *parameter, const QString &text, int image = 3)
{
    // The read value takes its name from the parameter node's text and is always an "Item"
    // element.
    return item(tree, parameter, parameter->text, text, QStringLiteral("Item"), image);
}

inline TreeNode *key(TreeNodes &tree, TreeNode *parent, int id, const QString &name, int loops,
                     const QList<bool> &flags = {})
{
    auto record = std::make_shared<CKey>();
    record->ElementName = QStringLiteral("Key");
    record->id = id;
    record->name = name;
    record->key_type = 2;
    record->key_code = QStringLiteral("0A0B0C0D0E0F");
    // Only the key with id 1 is the master.
    record->master = id == 1;
    record->hos_count = loops;
    record->Key_hos = flags;
    record->KeyVz_Sn = 3;
    record->KeyLocLevel = 42;
    return tree.addChild(parent, name, record);
}

inline const QString KeyTableName = QStringLiteral("Таблица ключей");
// The key table's fields in catalogue order: number, type, arm mask (or key functions),
// disarm mask (or local level), six code bytes.
inline const QStringList KeyFields{"Номер ключа", "Тип ключа", "Взятие", "Снятие", "Код 1",
                                   "Код 2",       "Код 3",     "Код 4",  "Код 5",  "Код 6"};

// A catalogue device with a loops table of `loops` columns (none for 0) and a key table.
struct KeyCatalogue {
    TreeNodes tree;
    TreeNode *device = nullptr;

    explicit KeyCatalogue(int loops, int deviceType = 1, int maxKeys = 5)
    {
        device = PageTrees::device(tree, QStringLiteral("Торнел-А"), 3, deviceType);
        if (loops > 0) {
            QStringList addresses;
            // The column addresses are lower-case hexadecimal: 12 loops give "1" to "9", then "a",
            // "b" and "c".
            for (int i = 1; i <= loops; ++i)
                addresses << QString::number(i, 16);
            TreeNode *loopsTable = table(tree, device, QStringLiteral("Шлейфы"), "table", loops, addresses);
            parameter(tree, loopsTable, QStringLiteral("Тип шлейфа"), QStringLiteral("числовой"));
        }
        TreeNode *keys = table(tree, device, KeyTableName, QStringLiteral("key"));
        // table() always sets max_key_count to 1, so the key table's limit is overwritten here.
        keys->record<CTable>()->max_key_count = maxKeys;
        for (const QString &field : KeyFields) {
            TreeNode *node = parameter(tree, keys, field, QStringLiteral("числовой"));
            // Only the key type field gets list items, "Карта" with value 1 and "Брелок" with
            // value 2; the other fields stay plain numeric parameters.
            if (field == QStringLiteral("Тип ключа")) {
                item(tree, node, QStringLiteral("Карта"), QStringLiteral("1"));
                item(tree, node, QStringLiteral("Брелок"), QStringLiteral("2"));
            }
        }
    }
};

} // namespace PageTrees
