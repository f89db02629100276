#pragma once

// A device of 16 loops as the Word export meets it in the field: a loops table of 16 columns
// holding numbers and flags under long parameter names, an outputs table of 16 columns holding
// list names, and key and password tables of 16 loops with key numbers past 9 (one key under the
// name the key page gives a new one), 12-digit codes and 4- to 8-digit passwords.

#include "ShownDevice.h"

#include <functional>

namespace SixteenLoops {

constexpr int Loops = 16;
constexpr int Keys = 12;
constexpr int Passwords = 8;
const QString Name = QStringLiteral("Торнел-А16");

// A parameter and its shown value in column c.
struct Row {
    QString name;
    QString type;
    std::function<QString(int)> value;
};

struct Fixture : ShownDevice::Trees {
    Fixture()
    {
        using namespace PageTrees;
        device = PageTrees::device(catalogue, Name, 1);
        dataDevice = PageTrees::device(data, Name);

        // Numbers and flags: the values are short, the names long.
        const QList<Row> loopRows{
            {QStringLiteral("Номер шлейфа"), QStringLiteral("числовой"), [](int c) { return QString::number(c + 1); }},
            {QStringLiteral("Тип шлейфа"), QStringLiteral("числовой"),
             [](int c) { return QString::number(c % 4 + 1); }},
            {QStringLiteral("Задержка на вход, с"), QStringLiteral("числовой"),
             [](int c) { return QString::number(c * 17 % 256); }},
            {QStringLiteral("Автоперевзятие"), QStringLiteral("логический"),
             [](int c) { return c % 3 ? QStringLiteral(" ") : QStringLiteral("+"); }},
            {QStringLiteral("Без права снятия"), QStringLiteral("логический"),
             [](int c) { return c % 2 ? QStringLiteral("+") : QStringLiteral(" "); }},
            {QStringLiteral("Контроль обрыва и короткого замыкания"), QStringLiteral("логический"),
             [](int) { return QStringLiteral("+"); }},
            {QStringLiteral("Конфигурационные параметры расширителя"), QStringLiteral("числовой"),
             [](int) { return QStringLiteral("1"); }},
        };
        fill(QStringLiteral("Шлейфы"), loopRows);

        // List names: no 16 of them fit across a page.
        const QStringList purposes{QStringLiteral("Сирена"), QStringLiteral("Лампа"), QStringLiteral("ПЦН"),
                                   QStringLiteral("Неисправность")};
        fill(QStringLiteral("Выходы"), {{QStringLiteral("Назначение выхода"), QStringLiteral("текстовый"),
                                         [purposes](int c) { return purposes[c % 4]; }},
                                        {QStringLiteral("Время работы, с"), QStringLiteral("числовой"),
                                         [](int c) { return QString::number(120 + 60 * c); }}});

        table(catalogue, device, ShownDevice::KeyTableName, "key");
        TreeNode *keyData = table(data, dataDevice, ShownDevice::KeyTableName, "key");
        for (int id = 1; id <= Keys; ++id) {
            TreeNode *node = key(data, keyData, id,
                                 id == 1   ? QStringLiteral("Мастер-ключ")
                                 : id == 2 ? QStringLiteral("<ключ> №1")
                                           : QStringLiteral("Охранник Петров №%1").arg(id + 8),
                                 Loops, ShownDevice::siteKeyFlags(id, Loops));
            node->record<CKey>()->key_code = QStringLiteral("00000%1A9F3C").arg(id, 2, 10, QLatin1Char('0'));
        }

        table(catalogue, device, ShownDevice::PasswordTableName, "pass");
        ShownDevice::addSitePasswords(data, table(data, dataDevice, ShownDevice::PasswordTableName, "pass"), Passwords,
                                      Loops);
    }

    void fill(const QString &name, const QList<Row> &rows)
    {
        using namespace PageTrees;
        QStringList addresses;
        for (int c = 0; c < Loops; ++c)
            addresses << QString::number(c + 1, 16);
        TreeNode *node = table(catalogue, device, name, "table", Loops, addresses);
        TreeNode *dataNode = table(data, dataDevice, name);
        for (const Row &row : rows) {
            parameter(catalogue, node, row.name, row.type, QStringLiteral("0"), {0, 100000});
            TreeNode *values = parameter(data, dataNode, row.name, row.type);
            for (int c = 0; c < Loops; ++c)
                PageTrees::value(data, values, row.value(c));
        }
    }
};

} // namespace SixteenLoops
