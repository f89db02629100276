/*
 * Builds the one-sentence notes shown after Open when a file's tables do not pair one to one with
 * the device's. NotInData explains a device table that took nothing from the file. LeftOver
 * reports the file's tables that were not loaded. Both use NamePlaces to quote tables or find them
 * by name.
 */
#include "editor/DataTableNotes.h"

#include "catalogue/NamePlaces.h"

#include <algorithm>
#include <utility>

namespace DataTableNotes {

namespace {

const QString DefaultsShown = QStringLiteral("показаны значения по умолчанию, отмеченные как не считанные из прибора");

bool holdsParameters(const TreeNode *table)
{
    for (const TreeNode *child = table->firstChild(); child; child = child->nextSibling())
        if (child->record<CParameter>())
            return true;
    return false;
}

int childrenNamed(const TreeNode *parent, const QString &name)
{
    int count = 0;
    // A null data node yields a count of zero.
    for (const TreeNode *child = parent ? parent->firstChild() : nullptr; child; child = child->nextSibling())
        count += child->text == name;
    return count;
}

} // namespace

QString NotInData(const TreeNode *table, const TreeNode *data, bool unclear)
{
    const CTable *record = table->record<CTable>();
    // The defaults clause applies only to a "table"-type table with at least one parameter child.
    // So, when not unclear, a key or password table gets an empty string.
    const bool parameters = record && record->type == QLatin1String("table") && holdsParameters(table);
    if (!unclear)
        return parameters ? QStringLiteral("Таблицы %1 нет в файле; %2.").arg(NamePlaces::quoted(table), DefaultsShown)
                          : QString();
    return QStringLiteral("Таблица %1: таблиц этого имени в файле %2, и по файлу не понять, какая из них эта; из файла "
                          "она не загружена%3.")
        .arg(NamePlaces::quoted(table))
        .arg(childrenNamed(data, table->text))
        .arg(parameters ? QStringLiteral(", ") + DefaultsShown : QString());
}

QStringList LeftOver(const TreeNode *device, const QList<const TreeNode *> &tables)
{
    // Names keep first-seen order with a count per name: tables A, B, A give (A, 2) and (B, 1).
    QList<std::pair<QString, int>> names;
    for (const TreeNode *table : tables) {
        const auto named =
            std::find_if(names.begin(), names.end(), [table](const auto &name) { return name.first == table->text; });
        if (named == names.end())
            names.append({table->text, 1});
        else
            ++named->second;
    }
    QStringList notes;
    for (const auto &[name, copies] : names)
        notes << (NamePlaces::childAt(device, name, 0)
                      ? QStringLiteral("Таблица «%1» повторяется в файле: лишних копий — %2, они не загружены.")
                            .arg(name)
                            .arg(copies)
                      : QStringLiteral("Таблицы «%1» из файла у прибора нет: она не загружена.").arg(name));
    return notes;
}

} // namespace DataTableNotes
