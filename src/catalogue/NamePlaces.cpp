/*
 * Pairs nodes of two trees by name and by place among namesakes. placeOf counts the namesakes
 * before a node, childAt counts them up to a place, and quoted adds the place to a name for
 * messages. Matcher collects the data parent's children by name when it is built. Its first call
 * to next groups the own siblings from the given node onward, so that call must pass the first of
 * them. For each name, assign then runs once and decides whether pairs go by place or by identity,
 * or are unclear. leftOver lists the data children that no group accounted for.
 */
#include "catalogue/NamePlaces.h"

#include <QSet>
#include <algorithm>

namespace NamePlaces {

int placeOf(const TreeNode *node)
{
    int place = 0;
    for (const TreeNode *earlier = node ? node->prevSibling() : nullptr; earlier; earlier = earlier->prevSibling())
        place += earlier->text == node->text;
    return place;
}

TreeNode *childAt(const TreeNode *parent, const QString &name, int place)
{
    for (TreeNode *child = parent ? parent->firstChild() : nullptr; child; child = child->nextSibling())
        if (child->text == name && place-- == 0)
            return child;
    return nullptr;
}

QString quoted(const TreeNode *node)
{
    const QString name = QStringLiteral("«%1»").arg(node->text);
    int namesakes = 0;
    // A node without a parent is counted from itself on, so namesakes before it are missed.
    for (const TreeNode *sibling = node->parent() ? node->parent()->firstChild() : node; sibling;
         sibling = sibling->nextSibling())
        namesakes += sibling->text == node->text;
    if (namesakes < 2)
        return name;
    // The place is shown counting from 1: the second of two gives "(№2 из 2)".
    return name + QStringLiteral(" (№%1 из %2)").arg(placeOf(node) + 1).arg(namesakes);
}

Matcher::Matcher(const TreeNode *dataParent, Identity identity) : identity_(std::move(identity))
{
    for (TreeNode *child = dataParent ? dataParent->firstChild() : nullptr; child; child = child->nextSibling()) {
        dataChildren_.append(child);
        groups_[child->text].data.append(child);
    }
}

void Matcher::groupOwnNodes(const TreeNode *first)
{
    grouped_ = true;
    for (const TreeNode *node = first; node; node = node->nextSibling())
        groups_[node->text].own.append(node);
}

namespace {

using Match = Matcher::Match;
using Outcome = Matcher::Outcome;

// The k-th of one side with the k-th of the other.
void byPlace(const QList<const TreeNode *> &own, const QList<TreeNode *> &data, QHash<const TreeNode *, Match> &matches)
{
    for (qsizetype k = 0; k < own.size(); ++k)
        matches.insert(own[k], k < data.size() ? Match{data[k], Outcome::Matched} : Match{});
}

// Nodes of both sides that cannot be told apart: none of them takes a value of the other.
void unclear(const QList<const TreeNode *> &own, const QList<TreeNode *> &data, QHash<const TreeNode *, Match> &matches,
             QList<const TreeNode *> &unclearData)
{
    for (const TreeNode *node : own)
        matches.insert(node, {nullptr, Outcome::Unclear});
    for (const TreeNode *node : data)
        unclearData.append(node);
}

} // namespace

void Matcher::assign(Group &group) const
{
    const auto &own = group.own;
    const auto &data = group.data;
    const auto identityOf = [this](const TreeNode *node) { return identity_ ? identity_(node) : QString(); };
    // With no data of the name, byPlace leaves every own node Missing; one node on each side
    // simply pair.
    if (data.isEmpty() || (own.size() == 1 && data.size() == 1)) {
        byPlace(own, data, group.matches);
        return;
    }
    // Both sides as they were: each node in the place of one of its identity.
    bool samePlaces = own.size() == data.size();
    for (qsizetype k = 0; samePlaces && k < own.size(); ++k) {
        const QString mine = identityOf(own[k]);
        const QString theirs = identityOf(data[k]);
        // Only two differing non-empty identities break the match by place; an empty identity on
        // either side does not.
        samePlaces = mine.isEmpty() || theirs.isEmpty() || mine == theirs;
    }
    if (samePlaces) {
        byPlace(own, data, group.matches);
        return;
    }
    const bool identified =
        std::all_of(own.begin(), own.end(), [&](const TreeNode *node) { return !identityOf(node).isEmpty(); }) &&
        std::all_of(data.begin(), data.end(), [&](const TreeNode *node) { return !identityOf(node).isEmpty(); });
    if (!identified) {
        // A name given once here: the data's first node of it, any later ones copies of it.
        if (own.size() == 1) {
            byPlace(own, data, group.matches);
            return;
        }
        // Several own nodes of the name, with some node lacking an identity: none can be paired.
        unclear(own, data, group.matches, group.unclearData);
        return;
    }
    QHash<QString, QList<const TreeNode *>> ownByIdentity;
    QHash<QString, QList<TreeNode *>> dataByIdentity;
    for (const TreeNode *node : own)
        ownByIdentity[identityOf(node)].append(node);
    for (TreeNode *node : data)
        dataByIdentity[identityOf(node)].append(node);
    for (auto same = ownByIdentity.cbegin(); same != ownByIdentity.cend(); ++same) {
        const QList<TreeNode *> theirs = dataByIdentity.value(same.key());
        // An identity the data lacks leaves its own nodes Missing. Equal counts pair by place. Two
        // own nodes against one data node of an identity are all unclear. Data identities the own
        // side lacks stay unpaired and show in leftOver.
        if (theirs.isEmpty() || theirs.size() == same->size()) {
            byPlace(*same, theirs, group.matches);
            continue;
        }
        unclear(*same, theirs, group.matches, group.unclearData);
    }
}

Matcher::Match Matcher::next(const TreeNode *node)
{
    // Grouping happens once, from the node of the first call.
    if (!grouped_)
        groupOwnNodes(node);
    const auto group = groups_.find(node->text);
    // A node outside the siblings grouped on the first call gets a Missing match.
    if (group == groups_.end())
        return {};
    // assign gives every own node of the group a match, so an empty set means the name is still
    // undecided; each name is decided once.
    if (group->matches.isEmpty())
        assign(*group);
    return group->matches.value(node);
}

QList<const TreeNode *> Matcher::leftOver() const
{
    QSet<const TreeNode *> accounted;
    for (const Group &group : groups_) {
        // Data nodes that were paired, or that were marked unclear, are left out of leftOver.
        for (const Match &match : group.matches)
            if (match.node)
                accounted.insert(match.node);
        for (const TreeNode *node : group.unclearData)
            accounted.insert(node);
    }
    QList<const TreeNode *> left;
    for (const TreeNode *node : dataChildren_)
        if (!accounted.contains(node))
            left.append(node);
    return left;
}

} // namespace NamePlaces
