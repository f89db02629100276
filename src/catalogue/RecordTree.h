#pragma once

#include "catalogue/Records.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

// What a tree node carries: one record, or the flag of a loop (the only data that is no
// record), or nothing.
using NodeData =
    std::variant<std::monostate, std::shared_ptr<CDevice>, std::shared_ptr<CTable>, std::shared_ptr<CParameter>,
                 std::shared_ptr<CItem>, std::shared_ptr<CKey>, std::shared_ptr<CPass>, bool>;

class TreeNodes;

// One node of a record tree: a text, an image index and its data. Children are owned by
// their parent; a node pointer is valid until its tree is cleared or the node deleted.
class TreeNode {
public:
    // Nodes come and go by the ten thousand with every read: they take their memory from a pool
    // of their own rather than from the general heap.
    static void *operator new(std::size_t size);
    static void operator delete(void *node, std::size_t size);

    QString text;
    int imageIndex = -1;
    int selectedIndex = -1;
    NodeData data;

    TreeNode *parent() const { return parent_; }
    int count() const { return int(children_.size()); }
    bool hasChildren() const { return !children_.empty(); }
    TreeNode *item(int index) const { return children_[std::size_t(index)].get(); }
    TreeNode *firstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    TreeNode *lastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
    TreeNode *nextSibling() const;
    TreeNode *prevSibling() const;
    // Position among the parent's children (or among the tree's top nodes).
    int index() const { return index_; }
    // 0 for a top node.
    int level() const;
    TreeNodes *owner() const { return owner_; }

    // The record of kind R this node carries, or none when it carries another kind of data:
    // callers never read one record through another.
    template <class R> R *record() const
    {
        const auto *held = std::get_if<std::shared_ptr<R>>(&data);
        return held ? held->get() : nullptr;
    }
    template <class R> std::shared_ptr<R> recordPtr() const
    {
        const auto *held = std::get_if<std::shared_ptr<R>>(&data);
        return held ? *held : nullptr;
    }
    // The loop flag of a flag node (false for any other node).
    bool flag() const
    {
        const bool *held = std::get_if<bool>(&data);
        return held && *held;
    }
    bool isFlag() const { return std::holds_alternative<bool>(data); }

private:
    friend class TreeNodes;
    TreeNode *parent_ = nullptr;
    TreeNodes *owner_ = nullptr;
    int index_ = 0;
    std::vector<std::unique_ptr<TreeNode>> children_;
};

// The nodes of one tree, in the order a tree view shows them. Views listen to the signals.
class TreeNodes : public QObject {
    Q_OBJECT
public:
    explicit TreeNodes(QObject *parent = nullptr);
    ~TreeNodes() override;

    // Appends a node under `parent`, or at the top level when parent is null.
    TreeNode *addChild(TreeNode *parent, const QString &text, NodeData data = {});
    // Inserts a node before `sibling` (which must belong to this tree).
    TreeNode *insertBefore(TreeNode *sibling, const QString &text, NodeData data = {});
    // Makes room for `count` children of `parent` (the top level when null) ahead of adding them.
    void reserveChildren(TreeNode *parent, int count);
    // Deletes a node with everything under it.
    void remove(TreeNode *node);
    // Frees every node; the records stay alive while anything else holds them.
    void clear();
    // Orders the top nodes (not their children) by `less`; nodes that compare equal keep their order.
    void sortTop(const std::function<bool(const TreeNode *, const TreeNode *)> &less);

    int topCount() const { return int(top_.size()); }
    TreeNode *top(int index) const { return top_[std::size_t(index)].get(); }
    TreeNode *firstTop() const { return top_.empty() ? nullptr : top_.front().get(); }
    bool isEmpty() const { return top_.empty(); }
    // Every node, depth first in display order.
    int totalCount() const;

    // Brackets a batch of changes: views are told once, at the end.
    void beginUpdate();
    void endUpdate();

    std::vector<std::unique_ptr<TreeNode>> &siblingsOf(TreeNode *node);

signals:
    void aboutToReset();
    void reset();
    void nodeAboutToBeInserted(TreeNode *parent, int row);
    void nodeInserted();
    void nodeAboutToBeRemoved(TreeNode *parent, int row);
    void nodeRemoved();
    void nodeChanged(TreeNode *node);

private:
    void renumber(std::vector<std::unique_ptr<TreeNode>> &siblings, std::size_t from);

    std::vector<std::unique_ptr<TreeNode>> top_;
    int updateDepth_ = 0;
};
