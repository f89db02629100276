#include "catalogue/FileEntryLimit.h"

#include "catalogue/NamePlaces.h"
#include "catalogue/RecordTree.h"
#include "catalogue/Records.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"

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

// The element whose node a flag's node would go under: the nearest enclosing element the reader
// makes a node for (or that ends the reading of what it holds); the elements between them make
// nothing and are read through.
const xmlNode *recordElement(const xmlNode *node)
{
    static const char *const kinds[] = {"Device", "Table", "Parameter", "Item",     "ItemValue",
                                        "Key",    "Pass",  "Key_hos",   "Pass_hos", "TabAddr"};
    for (; node && node->type == XML_ELEMENT_NODE; node = node->parent)
        for (const char *kind : kinds)
            if (XmlDocument::isElement(node, kind))
                return node;
    return nullptr;
}

QString attributeOf(const xmlNode *element, const char *name)
{
    return element ? XmlDocument::attribute(element, name).value_or(QString()) : QString();
}

// The loops an entry's flags are stored for, as the reader takes its hos_count; none when it is
// no number (the reader then stops the file at that entry anyway).
std::optional<int32_t> storedLoops(const xmlNode *entry)
{
    const std::optional<QString> text = XmlDocument::attribute(entry, "hos_count");
    if (!text)
        return 0;
    try {
        return Numbers::varToInt(*text);
    } catch (const PlatformError &) {
        return std::nullopt;
    }
}

// Of a key's flags stored for `loops` loops: how many, from the first on, any key can hold. The
// arm flags of every loop come first, then the disarm flags; a key's masks tell no more than
// KeyMaskLoops loops, so of a key stored for more only the first arm flags are its own.
qsizetype keyFlagsHeld(int32_t loops)
{
    if (loops < 0)
        return 0;
    return loops <= KeyMaskLoops ? 2 * qsizetype(loops) : KeyMaskLoops;
}

// A password's flags, one per loop from loop 1 on.
qsizetype passFlagsHeld(int32_t loops)
{
    return qBound(0, loops, PassMaxLoops);
}

} // namespace

FileEntryLimit::FileEntryLimit(const TreeNodes &catalogue) : catalogue_(catalogue)
{
}

XmlDocument::ElementFilter FileEntryLimit::filter()
{
    return [this](const xmlNode *parent, const xmlChar *name) { return keep(parent, name); };
}

bool FileEntryLimit::keep(const xmlNode *parent, const xmlChar *name)
{
    if (xmlStrEqual(name, BAD_CAST "Key"))
        return keepEntry(parent, false);
    if (xmlStrEqual(name, BAD_CAST "Pass"))
        return keepEntry(parent, true);
    if (xmlStrEqual(name, BAD_CAST "Key_hos"))
        return keepFlag(parent, false);
    if (xmlStrEqual(name, BAD_CAST "Pass_hos"))
        return keepFlag(parent, true);
    return true;
}

bool FileEntryLimit::keepEntry(const xmlNode *parent, bool password)
{
    const xmlNode *table = enclosing(parent, "Table");
    if (!table)
        return false;
    QHash<const xmlNode *, std::size_t> &index = password ? passCounts_ : keyCounts_;
    auto found = index.constFind(table);
    if (found == index.constEnd()) {
        counts_.push_back(countOf(table, password));
        found = index.insert(table, counts_.size() - 1);
    }
    Count &count = counts_[*found];
    if (count.kept < count.limit) {
        ++count.kept;
        return true;
    }
    ++count.leftOut;
    return false;
}

bool FileEntryLimit::keepFlag(const xmlNode *parent, bool ofPassword)
{
    // A flag the reader would hang on no key or password makes nothing: it need not be read.
    const xmlNode *entry = recordElement(parent);
    if (!entry || !XmlDocument::isElement(entry, ofPassword ? "Pass" : "Key"))
        return false;
    auto owner = owners_.find(entry);
    if (owner == owners_.end()) {
        // Every entry that gets here was kept, and so counted under its table.
        const QHash<const xmlNode *, std::size_t> &index = ofPassword ? passCounts_ : keyCounts_;
        const auto count = index.constFind(enclosing(entry, "Table"));
        if (count == index.constEnd())
            return false;
        const std::optional<int32_t> loops = storedLoops(entry);
        const qsizetype held = !loops ? 0 : ofPassword ? passFlagsHeld(*loops) : keyFlagsHeld(*loops);
        owner = owners_.insert(entry, Owner{held, 0, *count});
    }
    if (owner->seen++ < owner->held)
        return true;
    ++counts_[owner->count].flagsLeftOut;
    return false;
}

FileEntryLimit::Count FileEntryLimit::countOf(const xmlNode *table, bool password) const
{
    Count count;
    count.table = attributeOf(table, "name");
    count.passwords = password;
    const xmlNode *deviceElement = enclosing(table->parent, "Device");
    const QString deviceName = attributeOf(deviceElement, "name");
    const QString version = attributeOf(deviceElement, "version");
    // The catalogue device and table the file's values go to when it is opened: the table of the
    // name at the place the file's table has among the device's tables of that name.
    int place = 0;
    for (const xmlNode *earlier = table->prev; earlier; earlier = earlier->prev)
        place += XmlDocument::isElement(earlier, "Table") && attributeOf(earlier, "name") == count.table;
    for (int i = 0; i < catalogue_.topCount(); ++i) {
        const TreeNode *device = catalogue_.top(i);
        const CDevice *record = device->record<CDevice>();
        if (!record || record->name != deviceName || record->version != version)
            continue;
        const TreeNode *node = NamePlaces::childAt(device, count.table, place);
        if (const CTable *catalogueTable = node ? node->record<CTable>() : nullptr) {
            count.shown = catalogueTable->type == (password ? QLatin1String("pass") : QLatin1String("key"));
            count.limit = count.shown ? qMax(catalogueTable->max_key_count, 0) : 0;
        }
        return count;
    }
    return count;
}

QList<FileEntryLimit::LeftOut> FileEntryLimit::leftOut() const
{
    QList<LeftOut> lost;
    for (const Count &count : counts_)
        if (count.shown && (count.leftOut > 0 || count.flagsLeftOut > 0))
            lost.append({count.table, count.passwords, count.limit, count.leftOut, count.flagsLeftOut});
    return lost;
}
