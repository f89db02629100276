/*
 * Builds a read tree in a view from a catalogue device. It copies the device, its parameter tables
 * and their parameters into new nodes. It then fills each parameter copy from the CAN replies in
 * the link's log for the device's bus address. A key table gets one row per requested key number,
 * and other tables get a single row. CopyCatalogueNode chooses what to copy by record type and
 * ElementName and returns null for anything else, so callers skip it. Problems from reading the
 * table layouts and filling the parameters come back once each.
 */
#include "catalogue/CatalogueReader.h"
#include "catalogue/ConfigForm.h"
#include "exchange/ConfigFrames.h"
#include "exchange/KeyNumber.h"
#include "exchange/ReadTree.h"
#include "link/UsbCan.h"

namespace {

// The key rows of a key table: one per node of the key list, with the number the read asked
// for; the one row of a read that asked for any key when the list is empty.
QList<int32_t> keyRowNumbers(const TreeNodes *keyList)
{
    QList<int32_t> numbers;
    // A null key list counts as empty, because the loop condition checks it before asking for the
    // count.
    for (int i = 0; keyList && i < keyList->topCount(); ++i) {
        const int32_t number = KeyNumber::fromText(keyList->top(i)->text);
        // A number no request could carry was not asked for: no reply names it.
        numbers.append(KeyNumber::fitsFrame(number) ? number : ConfigFrames::NoKey);
    }
    if (numbers.isEmpty())
        numbers.append(ConfigFrames::AnyKey);
    return numbers;
}

int tableImage(const CTable &table)
{
    // Types match exactly here, case included; any other type gives -1, no image.
    if (table.type == QLatin1String("table"))
        return CatalogueReader::TableImage;
    if (table.type == QLatin1String("key"))
        return CatalogueReader::KeyTableImage;
    if (table.type == QLatin1String("pass"))
        return CatalogueReader::PasswordTableImage;
    return -1;
}

template <class R> std::shared_ptr<R> copyOf(const NodeData &record)
{
    // The new record is a separate object copied from the catalogue's, so edits to the read tree
    // leave the catalogue unchanged. Callers reach this only after get_if has matched the same
    // type.
    return std::make_shared<R>(*std::get<std::shared_ptr<R>>(record));
}

} // namespace

TreeNode *TConfigForm::CopyCatalogueNode(const NodeData &record, const QString &text, bool notRead, TreeNode *parent,
                                         TreeNodes *view)
{
    TreeNode *node = nullptr;
    int image = -1;
    if (const auto *device = std::get_if<std::shared_ptr<CDevice>>(&record);
        device && (*device)->ElementName == QLatin1String("Device")) {
        // The device copy takes only the element name, name and version. It is always added at the
        // top, whatever parent is passed.
        auto copy = std::make_shared<CDevice>();
        copy->ElementName = (*device)->ElementName;
        copy->name = (*device)->name;
        copy->version = (*device)->version;
        node = view->addChild(nullptr, copy->name + QStringLiteral(" (") + copy->version + QStringLiteral(")"), copy);
        image = CatalogueReader::DeviceImage;
    } else if (const auto *table = std::get_if<std::shared_ptr<CTable>>(&record);
               table && (*table)->ElementName == QLatin1String("Table")) {
        auto copy = copyOf<CTable>(record);
        // The table copy keeps every field except TabAddr, which starts empty.
        copy->TabAddr.clear();
        node = view->addChild(parent, copy->name, copy);
        image = tableImage(*copy);
    } else if (const auto *parameter = std::get_if<std::shared_ptr<CParameter>>(&record);
               parameter && (*parameter)->ElementName == QLatin1String("Parameter")) {
        auto copy = copyOf<CParameter>(record);
        node = view->addChild(parent, copy->name, copy);
        image = CatalogueReader::ParameterImage;
    } else if (const auto *item = std::get_if<std::shared_ptr<CItem>>(&record)) {
        auto copy = std::make_shared<CItem>();
        copy->ElementName = (*item)->ElementName;
        copy->name = (*item)->name;
        // An Item takes the text passed in as its value, and an ItemValue keeps the catalogue's
        // value. Any other item kind returns before a node is added.
        if (copy->ElementName == QLatin1String("Item"))
            copy->value = text;
        else if (copy->ElementName == QLatin1String("ItemValue"))
            copy->value = (*item)->value;
        else
            return nullptr;
        node = view->addChild(parent, copy->name, copy);
        image = CatalogueReader::ItemImage;
    } else if (const auto *key = std::get_if<std::shared_ptr<CKey>>(&record);
               key && (*key)->ElementName == QLatin1String("Key")) {
        auto copy = copyOf<CKey>(record);
        node = view->addChild(parent, copy->name, copy);
        image = CatalogueReader::KeyImage;
    } else if (const auto *password = std::get_if<std::shared_ptr<CPass>>(&record);
               password && (*password)->ElementName == QLatin1String("Pass")) {
        auto copy = copyOf<CPass>(record);
        node = view->addChild(parent, copy->name, copy);
        image = CatalogueReader::PasswordImage;
    } else {
        return nullptr;
    }
    // A not-read node shows the not-read image but still shows its own type's image when selected.
    node->imageIndex = notRead ? ReadTree::NotReadImageIndex : image;
    node->selectedIndex = image;
    return node;
}

QStringList TConfigForm::BuildReadTree(TreeNodes *view, TreeNode *catalogueDevice, const TreeNodes *keyList)
{
    QStringList problems;
    const CDevice *device = catalogueDevice->record<CDevice>();
    // When the catalogue node is not a Device, nothing is copied and no problems are returned.
    TreeNode *deviceNode = CopyCatalogueNode(catalogueDevice->data, QString(), false, nullptr, view);
    if (!device || !deviceNode)
        return problems;
    // The replies are set up once, from the link's log and the device's bus address, and serve
    // every table.
    const ConfigReplies replies(UsbCan.Log, ConfigFrames::busAddress(*device));
    // The update bracket around the many additions ends at endUpdate below.
    view->beginUpdate();
    for (const TreeNode *tableNode = catalogueDevice->firstChild(); tableNode; tableNode = tableNode->nextSibling()) {
        // Only what the catalogue reader makes is copied: tables holding parameters.
        TreeNode *tableCopy = CopyCatalogueNode(tableNode->data, QString(), false, deviceNode, view);
        if (!tableCopy)
            continue;
        const CTable *table = tableNode->record<CTable>();
        // Problems in the table's layout are added to the same list the parameters report into.
        const ReadTree::Table layout = ReadTree::Table::of(tableNode, problems);
        QList<std::pair<TreeNode *, int32_t>> rows;
        // For a key table, the key type matches in any case. Each key row is another copy of the
        // table node placed under the table copy. For example, key list "5" and "7" gives two
        // rows, read as keys 5 and 7.
        if (table->type.toLower() == QLatin1String("key"))
            for (int32_t number : keyRowNumbers(keyList))
                rows.append({CopyCatalogueNode(tableNode->data, QString(), false, tableCopy, view), number});
        else
            rows.append({tableCopy, ConfigFrames::AnyKey});
        // Children that are not parameters are skipped. Every parameter is copied again under each
        // row.
        for (const auto &[row, keyNumber] : rows)
            for (const TreeNode *parameter = tableNode->firstChild(); parameter; parameter = parameter->nextSibling())
                if (parameter->record<CParameter>())
                    if (TreeNode *parameterCopy = CopyCatalogueNode(parameter->data, QString(), false, row, view))
                        FillParameterFromPakets(replies, layout, parameter, keyNumber, view, parameterCopy, problems);
    }
    view->endUpdate();
    // One catalogue parameter that fails in each key row would otherwise report the same problem
    // several times.
    problems.removeDuplicates();
    return problems;
}
