#include "catalogue/NamePlaces.h"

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

Matcher::Matcher(const TreeNode *parent)
{
    for (TreeNode *child = parent ? parent->firstChild() : nullptr; child; child = child->nextSibling()) {
        children_.append(child);
        byName_[child->text].append(child);
    }
}

TreeNode *Matcher::next(const TreeNode *node)
{
    const auto named = byName_.constFind(node->text);
    int &place = taken_[node->text];
    TreeNode *match = named != byName_.cend() && place < named->size() ? named->at(place) : nullptr;
    ++place;
    return match;
}

QList<std::pair<QString, int>> Matcher::unmatched() const
{
    QList<std::pair<QString, int>> names;
    for (const TreeNode *child : children_) {
        const int left = int(byName_.value(child->text).size()) - taken_.value(child->text);
        const bool listed =
            std::any_of(names.cbegin(), names.cend(), [child](const auto &name) { return name.first == child->text; });
        if (left > 0 && !listed)
            names.append({child->text, left});
    }
    return names;
}

} // namespace NamePlaces
