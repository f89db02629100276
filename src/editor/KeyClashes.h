#pragma once

#include <QList>
#include <QString>
#include <cstdint>

class QLabel;
class RecordTreeView;
class TreeNode;

// Keys of one key list that share a number in the device. The device keeps one key under a
// number: of keys written to one number only the last stays, and the others are gone without a
// word. Such a list is not written; the key page marks the keys while they clash.
namespace KeyClashes {

struct Clash {
    int32_t number = 0;
    QList<const TreeNode *> keys; // two or more, in list order
};

// The clashes of the list, in the order of their first keys. Keys are taken by the number the
// key frames carry; a key without one clashes with none.
QList<Clash> Of(const RecordTreeView *tree);

// What is wrong and what to do, naming every clash by its number and its keys' names; empty
// when there is none.
QString Problem(const QList<Clash> &clashes);

// Marks the clashing keys of the key page's list for as long as they clash: their rows in red
// with a warning picture, and a hint and a description for assistive technology naming the other
// keys of the number; `note` (under the list) tells the problem while there is one.
void MarkOnPage(RecordTreeView *tree, QLabel *note);

} // namespace KeyClashes
