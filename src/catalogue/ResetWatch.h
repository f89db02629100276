#pragma once

#include "catalogue/RecordTree.h"

// Notes whether a tree was cleared while its holder let events run: every node pointer held
// across that is freed, and one that compares equal afterwards may be a new node at the old
// address.
class ResetWatch {
public:
    explicit ResetWatch(TreeNodes *tree)
        : connection_(QObject::connect(tree, &TreeNodes::aboutToReset, [this] { happened_ = true; }))
    {
    }
    ~ResetWatch() { QObject::disconnect(connection_); }
    ResetWatch(const ResetWatch &) = delete;
    ResetWatch &operator=(const ResetWatch &) = delete;

    bool happened() const { return happened_; }

private:
    bool happened_ = false;
    QMetaObject::Connection connection_;
};
