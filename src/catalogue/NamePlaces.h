#pragma once

#include "catalogue/RecordTree.h"

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

// Catalogues give one name to several things: the reserved bytes of a table all called
// "Резерв", two tables "Выходы" of different CAN types. A node of one tree goes with a node of
// another (a catalogue table with the table of a file or of a read, a catalogue parameter with
// the values of a data table) by its name and its place among the nodes of that name: the
// k-th of a name with the k-th of that name. Where each name is given once, that is simply
// the node of the name.
namespace NamePlaces {

// How many of the node's earlier siblings bear its name.
int placeOf(const TreeNode *node);

// The child of `parent` that bears `name` after `place` others of that name; none when there
// are not so many.
TreeNode *childAt(const TreeNode *parent, const QString &name, int place);

// The children of one parent, matched in turn with the nodes of another tree, in their order:
// one look-up per node however many children share a name.
class Matcher {
public:
    explicit Matcher(const TreeNode *parent);

    // The child that goes with `node`, given the nodes of its own parent from the first on, each
    // once; none when the parent has fewer children of its name.
    TreeNode *next(const TreeNode *node);

    // The names of children that went with no node, each with how many of its children did not,
    // in the order of the children.
    QList<std::pair<QString, int>> unmatched() const;

private:
    QList<const TreeNode *> children_;
    QHash<QString, QList<TreeNode *>> byName_;
    QHash<QString, int> taken_;
};

} // namespace NamePlaces
