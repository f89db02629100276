#pragma once

#include <QList>

class QCheckBox;

// The loop check boxes of the key and password pages stand in columns of a group box, their
// captions "ШС1" to "ШС32" side by side. The fonts at hand may run wider than the designed ones.
namespace LoopBoxes {

// The designed width of a column.
constexpr int DesignedColumnWidth = 50;

// A column as wide as the widest of the boxes needs, and never narrower than designed or than
// `atLeast`, so that no caption runs into the next column.
int ColumnWidth(const QList<QCheckBox *> &boxes, int atLeast = 0);

} // namespace LoopBoxes
