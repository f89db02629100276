#include "catalogue/Action.h"

TreeNode *CAction::FindDeviceByType(TreeNode *first, int32_t deviceType, int32_t address) const
{
    for (TreeNode *node = first; node; node = node->nextSibling()) {
        // A node that carries no device is passed over: its record is never read as one.
        CDevice *device = node->record<CDevice>();
        if (!device || device->device_id != deviceType)
            continue;
        if (address != -1)
            device->device_addr = address;
        return node;
    }
    return nullptr;
}

int32_t CAction::WrapValue(int32_t value, const TreeNode *parameter) const
{
    const CParameter *record = parameter ? parameter->record<CParameter>() : nullptr;
    if (!record || (record->type != QStringLiteral("числовой") && record->type != QLatin1String("sys")))
        return value;
    const int64_t min = record->min_value;
    const int64_t max = record->max_value;
    // Without a range to wrap into, every display and every save would shift the value by one
    // more step: such values are left alone.
    if (min >= max)
        return value;
    const int64_t v = value;
    if (v > max)
        return int32_t(v - max + min - 1);
    if (v < min)
        return int32_t(max - (min - v - 1));
    return value;
}

TreeNode *CAction::FindNodeByText(TreeNode *start, const QString &text) const
{
    if (!start || text.isEmpty())
        return nullptr;
    for (TreeNode *node = start; node; node = node->nextSibling()) {
        if (node->text == text)
            return node;
        if (TreeNode *found = FindNodeByText(node->firstChild(), text))
            return found;
    }
    return nullptr;
}

TreeNode *CAction::FindNodeBelow(const TreeNode *root, const QString &text) const
{
    return root ? FindNodeByText(root->firstChild(), text) : nullptr;
}
