#pragma once

#include "catalogue/RecordTree.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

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

// The node's name in quotes, as a message names it; where siblings share the name, with its
// place among them: «Выходы» (№2 из 2).
QString quoted(const TreeNode *node);

// What tells apart two nodes of one name where the data keeps it (a parameter's address in the
// device's frames): nodes that go together give the same text; empty where nothing tells.
using Identity = std::function<QString(const TreeNode *)>;

// The children of one parent, matched in turn with the nodes of another tree, in their order.
//
// Place is trusted while both sides hold a name as often, each node in the place of one of its
// identity. Where they differ (the catalogue gained or lost a node of the name since the data
// was saved), nodes go together by identity, and by place among the nodes of one identity
// where both sides hold it as often; a node whose identity the data lacks was never in it.
// Where no identity tells, only a name the other side gives once goes with the first of its
// name; for the rest the data cannot tell which node is whose.
class Matcher {
public:
    explicit Matcher(const TreeNode *dataParent, Identity identity = {});

    enum class Outcome {
        Matched,
        Missing, // the data has no node for it
        Unclear, // the data has nodes of its name, but cannot tell which is its own
    };
    struct Match {
        TreeNode *node = nullptr;
        Outcome outcome = Outcome::Missing;
    };

    // The data node that goes with `node`, given the nodes of its own parent from the first on,
    // each once.
    Match next(const TreeNode *node);

    // The data nodes that went with no node, in their order: nodes of a name the other side
    // lacks, or holds fewer times; the nodes of a name that was unclear are not among them.
    QList<const TreeNode *> leftOver() const;

private:
    // The nodes of one name on both sides, and what went with what.
    struct Group {
        QList<const TreeNode *> own;
        QList<TreeNode *> data;
        QHash<const TreeNode *, Match> matches; // by the own node
        QList<const TreeNode *> unclearData;    // data nodes no one can tell whose they are
    };
    void groupOwnNodes(const TreeNode *first);
    void assign(Group &group) const;

    Identity identity_;
    QList<TreeNode *> dataChildren_;
    QHash<QString, Group> groups_;
    bool grouped_ = false;
};

} // namespace NamePlaces
