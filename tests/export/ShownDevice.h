#pragma once

// The device the Word export tests show: a loops table, parameter tables of 20, 21, 40 and 45
// columns with cells not read, a table without parameters, a table of no page kind, a key table
// and a password table, names with "&" and "<" throughout.

#include "catalogue/RecordTreeView.h"
#include "editor/MainForm.h"
#include "editor/PageTrees.h"
#include "editor/ParameterGrid.h"

#include <QTabWidget>

namespace ShownDevice {

const QString Name = QStringLiteral("Торнел/А & <тест>");
constexpr int Loops = 4;
const QList<int> WideTables{20, 21, 40, 45};
const QString KeyTableName = QStringLiteral("Таблица ключей");
const QString PasswordTableName = QStringLiteral("Таблица паролей");
const QString UserKeyName = QStringLiteral("<Иванов & <Петров>> №5");
const QString OperatorName = QStringLiteral("Оператор <1> & Co");
const QString OperatorPassword = QStringLiteral("12&<34");

inline QString tableName(int columns)
{
    return QStringLiteral("Т%1 & <колонки>").arg(columns);
}

// The shown value of parameter p, column c, and whether it arrived.
inline QString value(int p, int c)
{
    return QString::number(100 * (p + 1) + c + 1);
}
inline bool notRead(int c)
{
    return c % 7 == 3;
}

inline std::shared_ptr<CPass> password(int id, const QString &name, const QString &text, bool administrator,
                                       QList<bool> flags)
{
    auto entry = std::make_shared<CPass>();
    entry->ElementName = QStringLiteral("Pass");
    entry->id = id;
    entry->name = name;
    entry->password = text;
    entry->administrator = administrator;
    entry->disabled = !administrator;
    entry->access = administrator;
    entry->hos_key = true;
    entry->hos_count = int(flags.size());
    entry->Pass_hos = flags;
    return entry;
}

// The loop flags of a site's key `id` over `loops` loops: the arm flags, then the disarm flags.
inline QList<bool> siteKeyFlags(int id, int loops)
{
    QList<bool> flags;
    for (int j = 0; j < 2 * loops; ++j)
        flags << ((j + id) % 3 == 0);
    return flags;
}

// A site's passwords of `loops` loops under the password table's data node: the administrator,
// then shift operators with 8-digit passwords.
inline void addSitePasswords(TreeNodes &data, TreeNode *list, int count, int loops)
{
    for (int id = 1; id <= count; ++id) {
        QList<bool> flags;
        for (int k = 0; k < loops; ++k)
            flags << ((k + id) % 2 == 0);
        const auto entry =
            password(id, id == 1 ? QStringLiteral("Администратор") : QStringLiteral("Оператор смены %1").arg(id),
                     id == 1 ? QStringLiteral("7395") : QString::number(10000000 + 1234567 * id), id == 1, flags);
        data.addChild(list, entry->name, entry);
    }
}

// A catalogue device and the data its pages show.
struct Trees {
    TreeNodes catalogue;
    TreeNodes data;
    TreeNode *device = nullptr;
    TreeNode *dataDevice = nullptr;

    // The pages of the device, as a read or an opened file leaves them.
    void show(TMainForm &form)
    {
        form.BuildPages(device, dataDevice, true);
        form.CurrentDevice = device;
    }
};

struct Fixture : Trees {
    // `keys` and `passwords`: whether those lists hold entries.
    explicit Fixture(bool keys = true, bool passwords = true)
    {
        using namespace PageTrees;
        device = PageTrees::device(catalogue, Name, 3);
        dataDevice = PageTrees::device(data, Name);

        QStringList loopAddresses;
        for (int c = 0; c < Loops; ++c)
            loopAddresses << QString::number(c + 1);
        TreeNode *loops = table(catalogue, device, QStringLiteral("Шлейфы"), "table", Loops, loopAddresses);
        TreeNode *loopType = parameter(catalogue, loops, QStringLiteral("Тип шлейфа"), QStringLiteral("список"), "1");
        item(catalogue, loopType, QStringLiteral("Охранный"), QStringLiteral("1"));
        item(catalogue, loopType, QStringLiteral("Пожарный & <пуск>"), QStringLiteral("2"));
        TreeNode *loopData = table(data, dataDevice, QStringLiteral("Шлейфы"));
        TreeNode *loopValues = parameter(data, loopData, QStringLiteral("Тип шлейфа"), QStringLiteral("список"));
        for (int c = 0; c < Loops; ++c)
            PageTrees::value(data, loopValues, QString::number(c % 2 + 1));

        for (int columns : WideTables)
            wideTable(columns);
        table(catalogue, device, QStringLiteral("Пустая"), "table");
        table(catalogue, device, QStringLiteral("Прочее"), "tab");

        table(catalogue, device, KeyTableName, "key");
        TreeNode *keyData = table(data, dataDevice, KeyTableName, "key");
        if (keys) {
            key(data, keyData, 1, QStringLiteral("Мастер-ключ"), Loops, QList<bool>(2 * Loops, true));
            key(data, keyData, 2, UserKeyName, Loops, {true, false, false, true, false, true, true, false});
        }

        table(catalogue, device, PasswordTableName, "pass");
        TreeNode *passData = table(data, dataDevice, PasswordTableName, "pass");
        if (passwords) {
            const auto administrator =
                password(1, QStringLiteral("Администратор"), QStringLiteral("7395"), true, QList<bool>(Loops, true));
            const auto user = password(2, OperatorName, OperatorPassword, false, {true, false, true, false});
            data.addChild(passData, administrator->name, administrator);
            data.addChild(passData, user->name, user);
        }
    }

    // A table of `columns` columns: a number and a flag per column, some of them not read.
    void wideTable(int columns)
    {
        using namespace PageTrees;
        QStringList addresses;
        for (int c = 0; c < columns; ++c)
            addresses << QString::number(c + 1, 16);
        TreeNode *node = table(catalogue, device, tableName(columns), "table", columns, addresses);
        TreeNode *dataNode = table(data, dataDevice, tableName(columns));
        const QStringList names{QStringLiteral("Задержка, с"), QStringLiteral("Вкл. & <авто>")};
        const QStringList kinds{QStringLiteral("числовой"), QStringLiteral("логический")};
        for (int p = 0; p < 2; ++p) {
            parameter(catalogue, node, names[p], kinds[p], "0");
            TreeNode *values = parameter(data, dataNode, names[p], kinds[p]);
            for (int c = 0; c < columns; ++c) {
                const QString text = p == 0 ? value(p, c) : (c % 2 ? QStringLiteral(" ") : QStringLiteral("+"));
                PageTrees::value(data, values, text, notRead(c) ? GridCell::NotRead : 3);
            }
        }
    }
};

template <class T> T *control(TMainForm &form, const QString &prefix, int page)
{
    return qobject_cast<T *>(form.FindControlByName(prefix + QString::number(page), form.PageControl, 3));
}

} // namespace ShownDevice
