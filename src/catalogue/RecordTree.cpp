/*
 * Builds and edits an owned tree of TreeNode objects and reports each change through Qt signals so
 * that a view model can follow it. Every node lives in a unique_ptr inside its parent's children_
 * vector or the tree's top_ vector, and its index_ must equal its position there; insertBefore,
 * remove and sortTop renumber the nodes from the changed position on to keep that true. Node
 * memory comes from a file-local pool of fixed-size blocks that are reused through a free list.
 * Each change emits a before and an after signal, unless it happens between beginUpdate and
 * endUpdate, where the whole batch shows as one reset.
 */
#include "catalogue/RecordTree.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Fixed-size blocks carved from large chunks; a freed block is handed out again first. The
// chunks stay for the run: the most nodes ever held at once is what the pool keeps. Nodes are
// made and freed on the GUI thread only.
class NodePool {
public:
    // A freed block is reused first, latest freed first; otherwise the next unused block of the
    // current chunk is taken. A new chunk is made only when the current one is used up: with no
    // gives, the 4097th take allocates the second chunk.
    void *take()
    {
        if (free_) {
            Block *block = free_;
            free_ = block->next;
            return block;
        }
        if (left_ == 0) {
            // Chunks are never released; the vector keeps them until the pool itself is destroyed
            // at program exit.
            chunks_.push_back(std::make_unique<Block[]>(BlocksPerChunk));
            next_ = chunks_.back().get();
            left_ = BlocksPerChunk;
        }
        --left_;
        return next_++;
    }
    void give(void *node)
    {
        auto *block = static_cast<Block *>(node);
        // The node has already been destroyed, so its bytes can hold the free-list link; the union
        // gives the block room for either.
        block->next = free_;
        free_ = block;
    }

private:
    // Either a link in the free list or raw storage sized and aligned for exactly one TreeNode.
    union Block {
        Block *next;
        alignas(TreeNode) unsigned char node[sizeof(TreeNode)];
    };
    static constexpr std::size_t BlocksPerChunk = 4096;

    std::vector<std::unique_ptr<Block[]>> chunks_;
    Block *next_ = nullptr;
    std::size_t left_ = 0;
    Block *free_ = nullptr;
};

NodePool &nodePool()
{
    // Created on the first node allocation.
    static NodePool pool;
    return pool;
}

} // namespace

void *TreeNode::operator new(std::size_t size)
{
    // Pool blocks fit only sizeof(TreeNode), so any other size goes to the global heap; delete
    // checks the same size, so each block returns to where it came from.
    if (size != sizeof(TreeNode))
        return ::operator new(size);
    return nodePool().take();
}

void TreeNode::operator delete(void *node, std::size_t size)
{
    if (size != sizeof(TreeNode)) {
        ::operator delete(node);
        return;
    }
    nodePool().give(node);
}

TreeNode *TreeNode::nextSibling() const
{
    const auto &siblings = owner_->siblingsOf(const_cast<TreeNode *>(this));
    // For the last child index_ + 1 equals the size, which gives nullptr.
    return std::size_t(index_ + 1) < siblings.size() ? siblings[std::size_t(index_ + 1)].get() : nullptr;
}

TreeNode *TreeNode::prevSibling() const
{
    const auto &siblings = owner_->siblingsOf(const_cast<TreeNode *>(this));
    return index_ > 0 ? siblings[std::size_t(index_ - 1)].get() : nullptr;
}

int TreeNode::level() const
{
    // Counts ancestors: a top node gives 0 and its child gives 1.
    int depth = 0;
    for (const TreeNode *node = parent_; node; node = node->parent_)
        ++depth;
    return depth;
}

TreeNodes::TreeNodes(QObject *parent) : QObject(parent)
{
}

TreeNodes::~TreeNodes() = default;

std::vector<std::unique_ptr<TreeNode>> &TreeNodes::siblingsOf(TreeNode *node)
{
    return node->parent_ ? node->parent_->children_ : top_;
}

// Positions before `from` are unchanged, so only the tail is rewritten.
void TreeNodes::renumber(std::vector<std::unique_ptr<TreeNode>> &siblings, std::size_t from)
{
    for (std::size_t i = from; i < siblings.size(); ++i)
        siblings[i]->index_ = int(i);
}

TreeNode *TreeNodes::addChild(TreeNode *parent, const QString &text, NodeData data)
{
    auto &siblings = parent ? parent->children_ : top_;
    // The signalled row is the current size, which is the row the new node takes.
    if (updateDepth_ == 0)
        emit nodeAboutToBeInserted(parent, int(siblings.size()));
    auto node = std::make_unique<TreeNode>();
    node->text = text;
    node->data = std::move(data);
    node->parent_ = parent;
    node->owner_ = this;
    node->index_ = int(siblings.size());
    TreeNode *made = node.get();
    siblings.push_back(std::move(node));
    if (updateDepth_ == 0)
        emit nodeInserted();
    return made;
}

void TreeNodes::reserveChildren(TreeNode *parent, int count)
{
    auto &siblings = parent ? parent->children_ : top_;
    // A negative count is clamped to 0 so it cannot wrap into a huge size_t.
    siblings.reserve(siblings.size() + std::size_t(qMax(count, 0)));
}

TreeNode *TreeNodes::insertBefore(TreeNode *sibling, const QString &text, NodeData data)
{
    auto &siblings = siblingsOf(sibling);
    const int row = sibling->index_;
    // The new node takes the sibling's row, and the sibling moves one row down.
    if (updateDepth_ == 0)
        emit nodeAboutToBeInserted(sibling->parent_, row);
    auto node = std::make_unique<TreeNode>();
    node->text = text;
    node->data = std::move(data);
    node->parent_ = sibling->parent_;
    node->owner_ = this;
    TreeNode *made = node.get();
    siblings.insert(siblings.begin() + row, std::move(node));
    // After the insert the new node sits at `row`, and every later sibling has shifted by one.
    renumber(siblings, std::size_t(row));
    if (updateDepth_ == 0)
        emit nodeInserted();
    return made;
}

void TreeNodes::remove(TreeNode *node)
{
    auto &siblings = siblingsOf(node);
    const int row = node->index_;
    if (updateDepth_ == 0)
        emit nodeAboutToBeRemoved(node->parent_, row);
    // Erasing destroys the unique_ptr, which frees the node and, through its children_, its whole
    // subtree; `node` dangles from here on.
    siblings.erase(siblings.begin() + row);
    renumber(siblings, std::size_t(row));
    if (updateDepth_ == 0)
        emit nodeRemoved();
}

void TreeNodes::clear()
{
    if (updateDepth_ == 0)
        emit aboutToReset();
    top_.clear();
    if (updateDepth_ == 0)
        emit reset();
}

void TreeNodes::sortTop(const std::function<bool(const TreeNode *, const TreeNode *)> &less)
{
    if (updateDepth_ == 0)
        emit aboutToReset();
    // Reordering changes many rows at once, so views are told by a reset rather than by row moves;
    // children keep their own order.
    std::stable_sort(top_.begin(), top_.end(),
                     [&less](const std::unique_ptr<TreeNode> &a, const std::unique_ptr<TreeNode> &b) {
                         return less(a.get(), b.get());
                     });
    renumber(top_, 0);
    if (updateDepth_ == 0)
        emit reset();
}

int TreeNodes::totalCount() const
{
    int total = 0;
    // An explicit stack instead of recursion, so a deep tree cannot exhaust the call stack; each
    // node is pushed and counted once.
    std::vector<const TreeNode *> pending;
    for (const auto &node : top_)
        pending.push_back(node.get());
    while (!pending.empty()) {
        const TreeNode *node = pending.back();
        pending.pop_back();
        ++total;
        for (int i = 0; i < node->count(); ++i)
            pending.push_back(node->item(i));
    }
    return total;
}

void TreeNodes::beginUpdate()
{
    // Only the outermost call announces the reset; nested calls just deepen the count. Each call
    // must be paired with endUpdate, or views never get reset().
    if (updateDepth_++ == 0)
        emit aboutToReset();
}

void TreeNodes::endUpdate()
{
    if (--updateDepth_ == 0)
        emit reset();
}
