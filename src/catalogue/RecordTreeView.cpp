/*
 * Adapts a TreeNodes tree to Qt's item model so that a QTreeView can show it, and wraps the two in
 * a view widget. Each model index carries its TreeNode pointer as the internal pointer, and the
 * row is taken from the node's own index, so the model keeps no mapping of its own. The
 * constructor forwards every tree signal to the matching begin/end model call, which is why each
 * tree change must emit in pairs. Pictures and extra roles come from optional callbacks that the
 * owner installs.
 */
#include "catalogue/RecordTreeView.h"

#include <QHeaderView>

RecordTreeModel::RecordTreeModel(TreeNodes *nodes, QObject *parent) : QAbstractItemModel(parent), nodes_(nodes)
{
    connect(nodes_, &TreeNodes::aboutToReset, this, [this] { beginResetModel(); });
    connect(nodes_, &TreeNodes::reset, this, [this] { endResetModel(); });
    connect(nodes_, &TreeNodes::nodeAboutToBeInserted, this,
            [this](TreeNode *parentNode, int row) { beginInsertRows(indexOf(parentNode), row, row); });
    connect(nodes_, &TreeNodes::nodeInserted, this, [this] { endInsertRows(); });
    connect(nodes_, &TreeNodes::nodeAboutToBeRemoved, this,
            [this](TreeNode *parentNode, int row) { beginRemoveRows(indexOf(parentNode), row, row); });
    connect(nodes_, &TreeNodes::nodeRemoved, this, [this] { endRemoveRows(); });
    connect(nodes_, &TreeNodes::nodeChanged, this, [this](TreeNode *node) {
        // One column, so the changed range is that single cell.
        const QModelIndex at = indexOf(node);
        emit dataChanged(at, at);
    });
}

void RecordTreeModel::setImageProvider(std::function<QIcon(int)> provider)
{
    // Any node's picture may differ with the new provider, so the whole view is reset.
    beginResetModel();
    images_ = std::move(provider);
    endResetModel();
}

void RecordTreeModel::setMarkProvider(std::function<QVariant(const TreeNode *, int)> provider)
{
    marks_ = std::move(provider);
}

TreeNode *RecordTreeModel::nodeAt(const QModelIndex &index) const
{
    // The pointer was stored by index() or indexOf(); an invalid index means the root.
    return index.isValid() ? static_cast<TreeNode *>(index.internalPointer()) : nullptr;
}

QModelIndex RecordTreeModel::indexOf(const TreeNode *node) const
{
    // The row comes from the node's own index_, which the tree keeps current.
    return node ? createIndex(node->index(), 0, const_cast<TreeNode *>(node)) : QModelIndex();
}

QModelIndex RecordTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // Only column 0 exists; rows outside the range give an invalid index rather than reading past
    // the vector.
    if (column != 0 || row < 0)
        return {};
    if (const TreeNode *parentNode = nodeAt(parent))
        return row < parentNode->count() ? createIndex(row, 0, parentNode->item(row)) : QModelIndex();
    return row < nodes_->topCount() ? createIndex(row, 0, nodes_->top(row)) : QModelIndex();
}

QModelIndex RecordTreeModel::parent(const QModelIndex &child) const
{
    const TreeNode *node = nodeAt(child);
    // A top node has a null parent, so its parent is the invalid root index.
    return node ? indexOf(node->parent()) : QModelIndex();
}

int RecordTreeModel::rowCount(const QModelIndex &parent) const
{
    // Following Qt's convention, only column 0 items have children.
    if (parent.column() > 0)
        return 0;
    const TreeNode *node = nodeAt(parent);
    return node ? node->count() : nodes_->topCount();
}

int RecordTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant RecordTreeModel::data(const QModelIndex &index, int role) const
{
    const TreeNode *node = nodeAt(index);
    if (!node)
        return {};
    // The mark provider is asked first for every role except display and edit, so it can never
    // replace the text; an invalid answer falls through to the model.
    if (marks_ && role != Qt::DisplayRole && role != Qt::EditRole)
        if (QVariant mark = marks_(node, role); mark.isValid())
            return mark;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return node->text;
    // An imageIndex of -1 (the default) means no picture.
    if (role == Qt::DecorationRole && images_ && node->imageIndex >= 0)
        return images_(node->imageIndex);
    return {};
}

Qt::ItemFlags RecordTreeModel::flags(const QModelIndex &index) const
{
    // Every valid item is marked editable; whether editing starts is decided by the view's edit
    // triggers.
    return index.isValid() ? QAbstractItemModel::flags(index) | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool RecordTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TreeNode *node = nodeAt(index);
    if (!node || role != Qt::EditRole)
        return false;
    // The text is written directly, bypassing TreeNodes, so dataChanged is emitted here.
    node->text = value.toString();
    emit dataChanged(index, index);
    return true;
}

// The tree and the model are children of the view and are deleted with it.
RecordTreeView::RecordTreeView(QWidget *parent)
    : QTreeView(parent), nodes_(new TreeNodes(this)), model_(new RecordTreeModel(nodes_, this))
{
    setModel(model_);
    // Read-only unless its window allows editing node texts.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->hide();
    setUniformRowHeights(true);
    // Focus that comes into the tree by the keyboard or with its window makes a node current
    // without marking it; the node the window's commands go to (Selected) is always shown chosen.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // Selecting only when not yet selected leaves an existing selection untouched.
        if (current.isValid() && !selectionModel()->isSelected(current))
            selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    });
}

TreeNode *RecordTreeView::Selected() const
{
    // The current index decides, not the selection.
    return model_->nodeAt(currentIndex());
}

void RecordTreeView::setSelected(TreeNode *node)
{
    // A null node gives an invalid index, which clears the current item.
    setCurrentIndex(model_->indexOf(node));
}
