/*
 * Limits the keys a file read keeps, as an ElementFilter called for each element before it is
 * read. Key elements are counted per table name. On the first key of a name, countOf looks up that
 * name's limit in the catalogue, and order_ records the order in which names were first seen. A
 * key is kept only while its count is below the limit. leftOut then reports, in that order, the
 * key tables that lost keys. The counts persist across calls, so one object serves one read.
 */
#include "catalogue/FileKeyLimit.h"

#include "catalogue/RecordTree.h"
#include "catalogue/Records.h"

#include <libxml/tree.h>

namespace {

// The nearest enclosing element of that name, the element itself included.
const xmlNode *enclosing(const xmlNode *node, const char *name)
{
    for (; node && node->type == XML_ELEMENT_NODE; node = node->parent)
        if (XmlDocument::isElement(node, name))
            return node;
    return nullptr;
}

QString attributeOf(const xmlNode *element, const char *name)
{
    return element ? XmlDocument::attribute(element, name).value_or(QString()) : QString();
}

} // namespace

FileKeyLimit::FileKeyLimit(const TreeNodes &catalogue) : catalogue_(catalogue)
{
}

XmlDocument::ElementFilter FileKeyLimit::filter()
{
    return [this](const xmlNode *parent, const xmlChar *name) { return keep(parent, name); };
}

bool FileKeyLimit::keep(const xmlNode *parent, const xmlChar *name)
{
    if (!xmlStrEqual(name, BAD_CAST "Key"))
        return true;
    const xmlNode *table = enclosing(parent, "Table");
    if (!table)
        return true;
    const QString tableName = attributeOf(table, "name");
    // Counting goes by name alone, so tables of one name in a file share one count, even under
    // different devices.
    auto found = counts_.find(tableName);
    if (found == counts_.end()) {
        found = counts_.insert(tableName, countOf(table));
        order_.append(tableName);
    }
    Count &count = *found;
    // With a limit of 3, the first three keys of the name are kept; the fourth and later ones are
    // left out and counted.
    if (count.kept < count.limit) {
        ++count.kept;
        return true;
    }
    ++count.leftOut;
    return false;
}

FileKeyLimit::Count FileKeyLimit::countOf(const xmlNode *table)
{
    Count count;
    const xmlNode *deviceElement = enclosing(table->parent, "Device");
    const QString deviceName = attributeOf(deviceElement, "name");
    const QString version = attributeOf(deviceElement, "version");
    const QString tableName = attributeOf(table, "name");
    // The catalogue device and table the file's values go to when it is opened.
    for (int i = 0; i < catalogue_.topCount(); ++i) {
        const TreeNode *device = catalogue_.top(i);
        const CDevice *record = device->record<CDevice>();
        if (!record || record->name != deviceName || record->version != version)
            continue;
        for (const TreeNode *node = device->firstChild(); node; node = node->nextSibling())
            if (const CTable *catalogueTable = node->record<CTable>(); catalogueTable && node->text == tableName) {
                count.keyTable = catalogueTable->type == QLatin1String("key");
                count.limit = count.keyTable ? qMax(catalogueTable->max_key_count, 0) : 0;
                return count;
            }
        // Only the first device of matching name and version is searched. If it lacks the table,
        // or no device matches, the limit stays 0 and every key of that name is left out.
        return count;
    }
    return count;
}

QList<FileKeyLimit::LeftOut> FileKeyLimit::leftOut() const
{
    QList<LeftOut> lost;
    for (const QString &table : order_) {
        const Count count = counts_.value(table);
        // Tables that are not key tables are never reported, even when keys were left out of them.
        if (count.keyTable && count.leftOut > 0)
            lost.append({table, count.limit, count.leftOut});
    }
    return lost;
}
