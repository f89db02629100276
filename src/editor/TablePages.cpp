#include "editor/TablePages.h"

bool IsPageTableType(const QString &type)
{
    return type == QLatin1String("table") || type == QLatin1String("key") || type == QLatin1String("pass");
}

bool IsLoopsTable(const QString &name)
{
    return name.trimmed().toLower() == QStringLiteral("шлейфы");
}

QList<TablePage> TablePages(const TreeNode *device, const QList<int32_t> &pageNumbers)
{
    QList<TablePage> pages;
    if (!device)
        return pages;
    qsizetype next = 0;
    for (TreeNode *table = device->firstChild(); table && next < pageNumbers.size(); table = table->nextSibling()) {
        const CTable *record = table->record<CTable>();
        if (record && IsPageTableType(record->type))
            pages.append({table, record, pageNumbers[next++]});
    }
    return pages;
}
