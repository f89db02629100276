#pragma once

#include <QList>
#include <QString>

class TMainForm;
struct TreeNode;

// A table page's cells marked not read whose values the configuration frames carry: the
// device's own value of each was never seen, and the page shows the catalogue's default.
struct TableNotRead {
    QString name;   // the table's
    QString quoted; // its name as messages give it, with its place where tables share it
    int values = 0;
};

// The device's table pages that hold such cells, in page order.
QList<TableNotRead> ValuesNotRead(const TMainForm &form, const TreeNode *device);
