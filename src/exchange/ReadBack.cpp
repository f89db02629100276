/*
 * Keeps what a read-back would lose when the pages are rebuilt from the device's answers.
 * NoteKeysHeld stores the shown keys' numbers and names per bus address in LastReadKeys, and
 * KeysHeld hands them back only for a device of the same name and version. ProgramOnlyValues::Of
 * takes a snapshot of the old pages. AddTo puts it into the read tree before the pages are built
 * from that tree, and NameKeys renames the rebuilt key pages' keys by number.
 */
#include "exchange/ReadBack.h"

#include "catalogue/CatalogueReader.h"
#include "catalogue/NamePlaces.h"
#include "catalogue/RecordTreeView.h"
#include "editor/CParam.h"
#include "editor/KeyPage.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "editor/TablePages.h"
#include "exchange/ConfigFrames.h"
#include "exchange/KeyNumber.h"
#include "link/UsbCan.h"

#include <algorithm>

namespace ReadBack {

// Pages other than key pages, or pages without a tvKey list, add nothing. Keys come in list order,
// and two keys of one number are both listed.
QList<DeviceKey> ShownKeys(const TMainForm &form, const TreeNode *device)
{
    QList<DeviceKey> keys;
    for (const TablePage &page : TablePages(device, form.PageNumbers)) {
        const auto *tree = page.record->type == QLatin1String("key")
                               ? pageControl<RecordTreeView>(form, QStringLiteral("tvKey"), page.number)
                               : nullptr;
        if (!tree)
            continue;
        for (const std::shared_ptr<CKey> &key : KeyPage::Keys(tree))
            if (const std::optional<int32_t> number = KeyNumber::ofKey(*key))
                keys.append({*number, key->name});
    }
    return keys;
}

void NoteKeysHeld(TMainForm &form, const TreeNode *device, int32_t address)
{
    // The device node must carry a CDevice record. Its name and version are stored so that
    // KeysHeld can refuse a different device at this address.
    const CDevice *record = device->record<CDevice>();
    // One device answers at an address: what an earlier read found there is of the past.
    form.LastReadKeys.removeIf([address](const TMainForm::DeviceKeys &read) { return read.address == address; });
    form.LastReadKeys.append({record->name, record->version, address, ShownKeys(form, device)});
}

std::optional<QList<DeviceKey>> KeysHeld(const TMainForm &form, const TreeNode *device, int32_t address)
{
    const CDevice *record = device ? device->record<CDevice>() : nullptr;
    for (const TMainForm::DeviceKeys &read : form.LastReadKeys)
        if (record && read.address == address && read.device == record->name && read.version == record->version)
            return read.keys;
    return std::nullopt;
}

bool DeviceAnswered(uint8_t busAddress)
{
    // Any frame anywhere in the log counts if its first Id byte is the reply mark and its third is
    // the bus address, whatever that frame answers.
    return std::any_of(UsbCan.Log.begin(), UsbCan.Log.end(), [busAddress](const TPaket &frame) {
        return frame.Id[0] == ConfigFrames::ReplyMark && frame.Id[2] == busAddress;
    });
}

ProgramOnlyValues ProgramOnlyValues::Of(const TMainForm &form, const TreeNode *device,
                                        const QList<DeviceKey> &moreKeyNames)
{
    ProgramOnlyValues kept;
    // QHash::insert replaces, so moreKeyNames go in first and a page name of the same number
    // overwrites them. Of two page keys sharing a number, the later one in table order wins.
    for (const DeviceKey &key : moreKeyNames)
        kept.keyNames_.insert(key.number, key.name);
    // The pages' names win over names from elsewhere.
    for (const DeviceKey &key : ShownKeys(form, device))
        kept.keyNames_.insert(key.number, key.name);

    for (const TablePage &page : TablePages(device, form.PageNumbers)) {
        if (page.record->type == QLatin1String("pass")) {
            const auto *list = pageControl<RecordTreeView>(form, QStringLiteral("tvPass"), page.number);
            // Only top-level entries of the list are kept, each with its table's place so that
            // AddTo finds that table again.
            for (int i = 0; list && i < list->Items()->topCount(); ++i)
                if (std::shared_ptr<CPass> entry = list->Items()->top(i)->recordPtr<CPass>())
                    kept.passwords_.append({Place::of(page.table), entry});
            continue;
        }
        const auto *grid = page.record->type == QLatin1String("table")
                               ? pageControl<ParameterGrid>(form, QStringLiteral("lvQ"), page.number)
                               : nullptr;
        if (!grid)
            continue;
        int row = 0;
        // Parameters and grid rows are walked in step, row i standing for the table's i-th child.
        // Whichever runs out first ends the walk.
        for (const TreeNode *parameter = page.table->firstChild(); parameter && row < grid->RowCount();
             parameter = parameter->nextSibling(), ++row) {
            const CParam *binding = grid->RowParam(row);
            if (!binding || binding->Kind != CParam::TextKind)
                continue;
            // Grid value columns count from 1 and are stored from 0: grid column 3 is kept as
            // column 2, the parameter node's third value node.
            for (int column = 1; column <= grid->ColumnCount(); ++column) {
                // A text the user typed is theirs, not a default standing in for a value not
                // read: it keeps no such mark.
                const bool typed = !grid->HeldValue(row, column);
                kept.texts_.append({Place::of(page.table), Place::of(parameter), column - 1,
                                    grid->CellText(row, column),
                                    typed ? CatalogueReader::ItemImage : grid->CellImage(row, column)});
            }
        }
    }
    return kept;
}

ProgramOnlyValues::Place ProgramOnlyValues::Place::of(const TreeNode *node)
{
    // A name may repeat among siblings. The name together with its rank among its namesakes finds
    // the same node in a tree built anew.
    return {node->text, NamePlaces::placeOf(node)};
}

TreeNode *ProgramOnlyValues::Place::in(const TreeNode *parent) const
{
    return NamePlaces::childAt(parent, name, place);
}

void ProgramOnlyValues::AddTo(TreeNodes &readTree) const
{
    TreeNode *device = readTree.firstTop();
    for (const TextValue &value : texts_) {
        const TreeNode *parameter = value.parameter.in(value.table.in(device));
        // A value is dropped when its parameter is not found or its column lies past the
        // parameter's value nodes.
        TreeNode *cell = parameter && value.column < parameter->count() ? parameter->item(value.column) : nullptr;
        if (const CItem *item = cell ? cell->record<CItem>() : nullptr) {
            // Columns that read the same value share one record: the kept text goes into a
            // record of the cell's own, not into its neighbours'.
            auto own = std::make_shared<CItem>(*item);
            own->value = value.text;
            cell->data = std::move(own);
            // The kept image goes along: ItemImage for a typed text, otherwise the old cell's
            // image.
            cell->imageIndex = value.image;
        }
    }
    // Each kept password entry is added under its table; when that table is not found, the entry
    // is dropped.
    for (const auto &[place, entry] : passwords_)
        if (TreeNode *table = place.in(device))
            readTree.addChild(table, entry->name, entry);
}

void ProgramOnlyValues::NameKeys(const TMainForm &form, const TreeNode *device) const
{
    for (const TablePage &page : TablePages(device, form.PageNumbers)) {
        auto *tree = page.record->type == QLatin1String("key")
                         ? pageControl<RecordTreeView>(form, QStringLiteral("tvKey"), page.number)
                         : nullptr;
        for (int i = 0; tree && i < tree->Items()->topCount(); ++i) {
            TreeNode *node = tree->Items()->top(i);
            CKey *key = node->record<CKey>();
            if (!key || key->master)
                continue;
            const auto name = keyNames_.constFind(KeyPage::DeviceNumber(*key));
            if (name == keyNames_.cend())
                continue;
            key->name = *name;
            // The node keeps its number in the table.
            const qsizetype mark = node->text.indexOf(QStringLiteral(". "));
            // The node text keeps its prefix up to and including ". ", so "2. Old №5" becomes "2.
            // " followed by the kept name. A text without ". " becomes the name alone.
            KeyPage::SetNodeText(tree, node, node->text.left(mark < 0 ? 0 : mark + 2) + key->name);
        }
    }
}

} // namespace ReadBack
