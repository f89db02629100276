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
    record->can_type = type == QLatin1String("key") ? 3 : 1;
    record->columns = columns;
    record->column_width = width;
    record->max_key_count = 1;
    record->TabAddr = addresses;
    return tree.addChild(parent, name, record);
}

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
    node->imageIndex = image;
    return node;
}

inline TreeNode *value(TreeNodes &tree, TreeNode *parameter, const QString &text, int image = 3)
{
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
    record->master = id == 1;
    record->hos_count = loops;
    record->Key_hos = flags;
    record->KeyVz_Sn = 3;
    record->KeyLocLevel = 42;
    return tree.addChild(parent, name, record);
}

} // namespace PageTrees
