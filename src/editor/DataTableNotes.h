#pragma once

#include "catalogue/RecordTree.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the pages say of a device's data (a file saved under another catalogue) where its tables
// do not go one to one with the device's: one sentence each, for the message after Open.
namespace DataTableNotes {

// The device's `table` took no table of the data: the data has none of its name, or (`unclear`)
// has tables of its name but cannot tell which of them is this one. Empty where there is
// nothing to tell (a key or password table the data never held).
QString NotInData(const TreeNode *table, const TreeNode *data, bool unclear);

// The data's tables that went with no table of the device: copies beyond the device's tables of
// their name, and tables of a name the device lacks.
QStringList LeftOver(const TreeNode *device, const QList<const TreeNode *> &tables);

} // namespace DataTableNotes
