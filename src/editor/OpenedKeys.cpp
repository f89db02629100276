/*
 * Gathers the notes Open shows for one key table of a .DEV file. Notes walks the data table's
 * child records, skips any that is not a CKey, and notes each byte field whose written value does
 * not fit a byte. It also groups key names by key number, so the numbers shared by more than one
 * key get a note after the byte notes.
 */
#include "editor/OpenedKeys.h"

#include "catalogue/RecordTree.h"

#include <QMap>

namespace OpenedKeys {

QStringList Notes(const QString &table, const TreeNode *dataTable)
{
    QStringList notes;
    QMap<int32_t, QStringList> namesByNumber;
    for (const TreeNode *entry = dataTable ? dataTable->firstChild() : nullptr; entry; entry = entry->nextSibling()) {
        const CKey *key = entry->record<CKey>();
        if (!key)
            continue;
        namesByNumber[key->id] << key->name;
        // The stored byte is the low eight bits of the written number, so -1 is stored as 255.
        for (const auto &[attribute, written] : key->bytesOutOfRange)
            notes << QStringLiteral("Таблица «%1», ключ «%2»: значение %3 в файле — %4, в байт оно не умещается, "
                                    "и ключ хранит его как %5.")
                         .arg(table, key->name, attribute)
                         .arg(written)
                         .arg(uint32_t(written) & 0xFFu);
    }
    // The map is ordered by number, so the notes on shared numbers come in ascending order of the
    // key number.
    for (auto number = namesByNumber.cbegin(); number != namesByNumber.cend(); ++number)
        if (number->size() > 1)
            notes << QStringLiteral("Таблица «%1»: в файле у ключей «%2» один номер %3.")
                         .arg(table, number->join(QStringLiteral("», «")))
                         .arg(number.key());
    return notes;
}

} // namespace OpenedKeys
