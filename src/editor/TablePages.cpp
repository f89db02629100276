/*
 * Finds the pages and generated controls the main form builds for a device's tables. Each is found
 * by an object name made of a prefix and the page number. TablePages pairs tables with page
 * numbers in order. PagesStand checks for each tab "ts" plus number one level below the page
 * control. WholeShownDevice builds on both and also checks the pairing count and the read state.
 */
#include "editor/TablePages.h"

#include "editor/MainForm.h"

#include <QTabWidget>
#include <algorithm>

QObject *FindPageControl(const TMainForm &form, const QString &name)
{
    return form.FindControlByName(name, form.PageControl, 3);
}

QString PageNumberOf(const QObject *control, const QString &prefix)
{
    // The prefix is cut off by its length alone, without checking that the name starts with it:
    // "lvQ3" with "lvQ" gives "3".
    return control->objectName().mid(prefix.size());
}

IndexedPageControl IndexedPageControlOf(const QObject *control, const QString &prefix)
{
    const QString rest = PageNumberOf(control, prefix);
    // The first underscore splits the rest: "chkHos3_5" gives number "3" and index 5, "3_x" gives
    // "3" and no index.
    const qsizetype underscore = rest.indexOf(u'_');
    if (underscore < 0)
        return {rest, std::nullopt};
    bool isNumber = false;
    const int index = rest.mid(underscore + 1).toInt(&isNumber);
    return {rest.left(underscore), isNumber ? std::optional<int>(index) : std::nullopt};
}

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
    // The loop stops once the numbers run out, so a short list leaves the later tables unpaired.
    for (TreeNode *table = device->firstChild(); table && next < pageNumbers.size(); table = table->nextSibling()) {
        const CTable *record = table->record<CTable>();
        if (record && IsPageTableType(record->type))
            pages.append({table, record, pageNumbers[next++]});
    }
    return pages;
}

TreeNode *WholeShownDevice(const TMainForm &form)
{
    TreeNode *device = form.CurrentDevice;
    // A timer with a non-zero interval or a read-back in progress means a read is collecting.
    if (!device || form.Timer1->interval() != 0 || form.ReadingBack())
        return nullptr;
    int pageTables = 0;
    for (const TreeNode *table = device->firstChild(); table; table = table->nextSibling())
        if (const CTable *record = table->record<CTable>(); record && IsPageTableType(record->type))
            ++pageTables;
    const QList<TablePage> pages = TablePages(device, form.PageNumbers);
    // Fewer pairs than page tables means the build handed out too few numbers.
    if (pages.size() != pageTables)
        return nullptr;
    for (const TablePage &page : pages)
        if (!form.FindControlByName(QStringLiteral("ts") + QString::number(page.number), form.PageControl, 1))
            return nullptr;
    return device;
}

bool PagesStand(const TMainForm &form)
{
    // Without this check, all_of would return true for a build that handed out no numbers.
    if (form.PageNumbers.isEmpty())
        return false;
    return std::all_of(form.PageNumbers.begin(), form.PageNumbers.end(), [&form](int32_t number) {
        return form.FindControlByName(QStringLiteral("ts") + QString::number(number), form.PageControl, 1);
    });
}
