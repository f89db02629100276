#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class TMainForm;
class TreeNode;

// The frames that write the configuration the window shows into a device: one per column of
// every parameter page, two per key of the key page, then the end of the write. Password
// pages are not written.
namespace WriteFrames {

struct List {
    QStringList frames;
    QString problem; // what keeps the configuration from being sent; then there are no frames
};

// Built whole before anything is sent: a column or key that cannot be encoded stops the list.
List build(const TMainForm &form, const TreeNode *device, uint8_t busAddress);

} // namespace WriteFrames
