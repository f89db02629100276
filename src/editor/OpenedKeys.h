#pragma once

#include <QString>
#include <QStringList>

class TreeNode;

// The keys of a .DEV file the key page cannot show as the file wrote them: a byte field written
// as a number no byte holds (KeyLocLevel "-1" is shown, and saved again, as 255), and keys that
// share one number of the list. Open names each, so nothing changes without a word.
namespace OpenedKeys {

// The sentences about the keys of `dataTable`, the file's table shown as the table `table`.
QStringList Notes(const QString &table, const TreeNode *dataTable);

} // namespace OpenedKeys
