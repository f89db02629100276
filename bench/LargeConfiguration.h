/*
 * Builds two parallel record trees for one device: a catalogue of its tables, parameter
 * definitions and list items, and a data tree that mirrors it with one value per column per
 * parameter plus filled key and password tables. The constructor does all the work in a fixed
 * order (the optional loops table, the parameter tables, then keys and passwords), so tables sit
 * in that order in both trees. The device and parameter records are shared objects put into both
 * trees; table records are made separately for each tree.
 */
#pragma once

// A large device for the benchmarks that work on shown pages: its catalogue and the data of a
// .DEV file that fills every page (parameter tables, a key table and a password table).

#include "BenchFigures.h"
#include "catalogue/RecordTree.h"

#include <QStringList>

namespace Bench {

struct LargeConfiguration {
    // The defaults make 8 tables of 64 columns and 100 parameters, so 51,200 value nodes in the
    // data tree.
    struct Shape {
        int tables = 8;
        int columns = 64;
        int parameters = 100;
        int loops = 0; // a loops table of this many columns comes first; none for 0
        int keys = 64;
        int passwords = 8;
        // Every parameter kind, each value in a byte of its own as a device frames it; else
        // flags and numbers only.
        bool everyKind = false;
    };

    TreeNodes catalogue;
    TreeNodes data;
    // The device's root node in each tree; both carry the one CDevice record.
    TreeNode *device = nullptr;
    TreeNode *dataDevice = nullptr;
    Shape shape;

    explicit LargeConfiguration(const Shape &wanted) : shape(wanted)
    {
        auto deviceRecord = record<CDevice>(QStringLiteral("Device"));
        deviceRecord->name = QStringLiteral("Торнел-АСПТ");
        deviceRecord->version = QStringLiteral("2.0");
        deviceRecord->device_addr = 5;
        device = catalogue.addChild(nullptr, deviceRecord->name, deviceRecord);
        dataDevice = data.addChild(nullptr, deviceRecord->name, deviceRecord);
        // The loops table passes index 0, so it gets kind 1 like the first numbered table, and
        // holds a single parameter.
        if (shape.loops > 0)
            addParameterTable(QStringLiteral("Шлейфы"), 0, shape.loops, 1);
        for (int t = 0; t < shape.tables; ++t)
            addParameterTable(QStringLiteral("Таблица %1").arg(t + 1), t, shape.columns, shape.parameters);
        addKeys();
        addPasswords();
    }

private:
    static const QStringList &kinds()
    {
        // Callers pick kinds by position, so the order matters: 0 numeric, 1 list, 2 logical, 3
        // sys, 4 text.
        static const QStringList all{QStringLiteral("числовой"), QStringLiteral("список"), QStringLiteral("логический"),
                                     QStringLiteral("sys"), QStringLiteral("текстовый")};
        return all;
    }

    TreeNode *addTable(TreeNodes &tree, TreeNode *parent, const QString &name, const QString &type, int columns,
                       int kind)
    {
        auto table = record<CTable>(QStringLiteral("Table"));
        table->type = type;
        table->name = name;
        table->columns = columns;
        table->column_width = 50;
        table->can_type = kind;
        table->can_data_size = 8;
        // Key tables take their capacity from the key count; every other table, parameter tables
        // included, takes it from the password count.
        table->max_key_count = type == QLatin1String("key") ? shape.keys : shape.passwords;
        for (int c = 0; c < columns; ++c)
            table->TabAddr << QString::number(c + 1, 16).toUpper().rightJustified(2, u'0');
        return tree.addChild(parent, name, table);
    }

    void addParameterTable(const QString &name, int index, int columns, int parameters)
    {
        // Kinds 1, 2, 4, 5, ...: 3 is the key table's.
        const int kind = index < 2 ? index + 1 : index + 2;
        TreeNode *table = addTable(catalogue, device, name, QStringLiteral("table"), columns, kind);
        TreeNode *values = addTable(data, dataDevice, name, QStringLiteral("table"), columns, kind);
        for (int p = 0; p < parameters; ++p) {
            auto parameter = record<CParameter>(QStringLiteral("Parameter"));
            parameter->name = QStringLiteral("Параметр номер %1").arg(p + 1);
            if (shape.everyKind) {
                parameter->type = kinds()[p % 5];
                // p=0 gives "2", p=6 gives "128", p=7 wraps back to "2".
                parameter->address = QString::number(1 << (1 + p % 7)); // d0 names the column
                // Only the logical parameters (p%5 == 2) get a bit: p=2 gives 4, p=7 gives 128.
                parameter->address_bit = p % 5 == 2 ? 1 << (p % 8) : 0;
                parameter->max_value = 255;
                parameter->formula = 1;
            } else {
                // Every third parameter (p=0, 3, 6, ...) is logical and the rest numeric, so this
                // shape makes no list items.
                parameter->type = p % 3 == 0 ? kinds()[2] : kinds()[0];
            }
            TreeNode *node = catalogue.addChild(table, parameter->name, parameter);
            // Items go into the catalogue only; their values 0 to 7 cover every value valueOf
            // gives a list parameter.
            if (parameter->type == kinds()[1])
                for (int i = 0; i < 8; ++i) {
                    auto item = record<CItem>(QStringLiteral("Item"));
                    item->name = QStringLiteral("Вариант %1").arg(i);
                    item->value = QString::number(i);
                    catalogue.addChild(node, item->name, item);
                }
            // The same parameter record is added under the data table; its children there are the
            // per-column values.
            TreeNode *valueParameter = data.addChild(values, parameter->name, parameter);
            for (int c = 0; c < columns; ++c) {
                auto value = record<CItem>(QStringLiteral("ItemValue"));
                value->name = parameter->name;
                value->value = valueOf(parameter->type, p, c);
                TreeNode *valueNode = data.addChild(valueParameter, value->name, value);
                // Cells whose p+c is a multiple of five get -555, the rest 3: p=2, c=3 gets -555.
                valueNode->imageIndex = (p + c) % 5 == 0 ? -555 : 3;
            }
        }
    }

    static QString valueOf(const QString &type, int p, int c)
    {
        if (type == kinds()[2])
            return (p + c) % 2 ? QStringLiteral(" ") : QStringLiteral("+");
        if (type == kinds()[1])
            return QString::number((p + c) % 8);
        if (type == kinds()[3])
            return QString::number(c + 1);
        if (type == kinds()[4])
            return QStringLiteral("Текст %1").arg(c);
        // Numeric values stay below 250, within max_value 255: p=3, c=5 gives 26.
        return QString::number((p * 7 + c) % 250);
    }

    void addKeys()
    {
        // The catalogue's key table stays empty; only the data tree holds keys.
        addTable(catalogue, device, QStringLiteral("Таблица ключей"), QStringLiteral("key"), 1, 3);
        TreeNode *keys = addTable(data, dataDevice, QStringLiteral("Таблица ключей"), QStringLiteral("key"), 1, 3);
        for (int k = 0; k < shape.keys; ++k) {
            auto key = record<CKey>(QStringLiteral("Key"));
            key->id = k + 1;
            key->master = k == 0;
            // Both %1 take k: k=5 gives "<Сотрудник 5> №5".
            key->name = k == 0 ? QStringLiteral("Мастер-ключ") : QStringLiteral("<Сотрудник %1> №%1").arg(k);
            key->key_type = 1 + k % 2;
            // k=26 gives "00000A0B001A".
            key->key_code = QStringLiteral("00000A0B%1").arg(k, 4, 16, QChar(u'0')).toUpper();
            key->hos_count = shape.loops;
            // Two flags per loop, true where k+j is a multiple of three.
            for (int j = 0; j < 2 * shape.loops; ++j)
                key->Key_hos << ((k + j) % 3 == 0);
            key->KeyVz_Sn = uint8_t(k % 4);
            key->KeyLocLevel = uint8_t(k % 100);
            data.addChild(keys, key->name, key);
        }
    }

    void addPasswords()
    {
        addTable(catalogue, device, QStringLiteral("Таблица паролей"), QStringLiteral("pass"), 1, 0);
        TreeNode *passwords =
            addTable(data, dataDevice, QStringLiteral("Таблица паролей"), QStringLiteral("pass"), 1, 0);
        for (int p = 0; p < shape.passwords; ++p) {
            auto entry = record<CPass>(QStringLiteral("Pass"));
            entry->id = p + 1;
            entry->name = p == 0 ? QStringLiteral("Администратор") : QStringLiteral("Оператор %1").arg(p);
            // p=2 gives "1074".
            entry->password = QString::number(1000 + 37 * p);
            entry->administrator = p == 0;
            entry->access = true;
            entry->hos_key = p % 2 == 0;
            entry->hos_count = shape.loops;
            // One flag per loop, alternating with p+i.
            for (int i = 0; i < shape.loops; ++i)
                entry->Pass_hos << ((p + i) % 2 == 0);
            data.addChild(passwords, entry->name, entry);
        }
    }
};

} // namespace Bench
