#include "editor/LoopBoxes.h"

#include <QCheckBox>

namespace LoopBoxes {

namespace {

// Room between a caption and whatever stands to its right.
constexpr int Gap = 4;

} // namespace

int ColumnWidth(const QList<QCheckBox *> &boxes, int atLeast)
{
    int width = qMax(DesignedColumnWidth, atLeast);
    for (const QCheckBox *box : boxes)
        width = qMax(width, box->sizeHint().width() + Gap);
    return width;
}

} // namespace LoopBoxes
