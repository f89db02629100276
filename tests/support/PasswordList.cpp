/*
 * Gives the last page in form.PageNumbers a record tree named tvPass<page> when none exists,
 * filling it with one top node per child of the data table, each node carrying that entry's CPass
 * record.
 */
#include "support/PasswordList.h"

#include "catalogue/RecordTreeView.h"
#include "editor/MainForm.h"
#include "platform/Ownership.h"

#include <QTabWidget>

namespace PasswordList {

void addIfMissing(TMainForm &form, const TreeNode *dataTable)
{
    const int page = form.PageNumbers.last();
    const QString name = QStringLiteral("tvPass%1").arg(page);
    // Returns early when the tree is already there, so a second call adds nothing.
    if (form.FindControlByName(name, form.PageControl, 3))
        return;
    auto *sheet =
        qobject_cast<QWidget *>(form.FindControlByName(QStringLiteral("ts%1").arg(page), form.PageControl, 1));
    auto *tree = Ownership::create<RecordTreeView>(sheet, sheet, name);
    // Nodes follow the data table's child order.
    for (const TreeNode *entry = dataTable->firstChild(); entry; entry = entry->nextSibling())
        tree->Items()->addChild(nullptr, entry->text, entry->recordPtr<CPass>());
}

} // namespace PasswordList
