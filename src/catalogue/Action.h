#pragma once

#include "catalogue/RecordTree.h"

#include <QString>
#include <cstdint>

// Operations on trees of catalogue records and on the CAN exchange that several windows share.
// It holds no state: callers make a local instance.
class CAction {
public:
    // The first node among `first` and its next siblings that carries a device of type code
    // `deviceType`; children are not visited. An address other than -1 is stored into that
    // device first. None when no device has the type.
    TreeNode *FindDeviceByType(TreeNode *first, int32_t deviceType, int32_t address) const;

    // Wraps a value of a "числовой" or "sys" parameter once into the parameter's range: above
    // the maximum it comes back from the minimum, below the minimum from the maximum. Values of
    // other kinds, and of a parameter whose range is empty or a single value, stay as they are.
    int32_t WrapValue(int32_t value, const TreeNode *parameter) const;

    // Depth-first, pre-order search for a node whose text is exactly `text` over `start`,
    // everything below it, its following siblings and everything below them. None for no
    // start or an empty text.
    TreeNode *FindNodeByText(TreeNode *start, const QString &text) const;

    // The same search confined to what lies below `root` (its children and their subtrees):
    // looking inside one device never runs on into the devices after it.
    TreeNode *FindNodeBelow(const TreeNode *root, const QString &text) const;
};
