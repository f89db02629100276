#pragma once

#include "catalogue/RecordTree.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QTreeView>
#include <functional>

// Shows a TreeNodes in a view; the nodes stay the one source of truth.
class RecordTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit RecordTreeModel(TreeNodes *nodes, QObject *parent = nullptr);

    // Maps a node's image index to its picture.
    void setImageProvider(std::function<QIcon(int)> provider);
    // What a node shows beyond its text and picture (a colour, a hint, a description for
    // assistive technology), asked before the model's own answer; an invalid value leaves the
    // role to the model. Its owner repaints the view when the answers change.
    void setMarkProvider(std::function<QVariant(const TreeNode *, int role)> provider);

    TreeNode *nodeAt(const QModelIndex &index) const;
    QModelIndex indexOf(const TreeNode *node) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // A node's text can be edited in place where the view allows editing.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    TreeNodes *nodes_;
    std::function<QIcon(int)> images_;
    std::function<QVariant(const TreeNode *, int)> marks_;
};

// A tree view with data on its nodes: the program's catalogue, file and key trees.
class RecordTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit RecordTreeView(QWidget *parent = nullptr);

    TreeNodes *Items() const { return nodes_; }
    RecordTreeModel *recordModel() const { return model_; }

    TreeNode *Selected() const;
    void setSelected(TreeNode *node);
    void FullExpand() { expandAll(); }

private:
    TreeNodes *nodes_;
    RecordTreeModel *model_;
};
