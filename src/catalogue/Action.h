#pragma once

#include "catalogue/RecordTree.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Operations on trees of catalogue records and on the CAN exchange that several windows share.
// It holds no state: callers make a local instance.
class CAction {
public:
    // The first node among `first` and its next siblings that carries a device of type code
    // `deviceType`; children are not visited. An address other than -1 is stored into that
    // device first. None when no device has the type.
    TreeNode *FindDeviceByType(TreeNode *first, int32_t deviceType, int32_t address) const;

    // Wraps a value of a "числовой" or "sys" parameter once into the parameter's range: above
    // the maximum it comes back from the minimum, below the minimum from the maximum. Values of
    // other kinds, and of a parameter whose range is empty or a single value, stay as they are.
    int32_t WrapValue(int32_t value, const TreeNode *parameter) const;

    // Depth-first, pre-order search for a node whose text is exactly `text` over `start`,
    // everything below it, its following siblings and everything below them. None for no
    // start or an empty text.
    TreeNode *FindNodeByText(TreeNode *start, const QString &text) const;

    // The same search confined to what lies below `root` (its children and their subtrees):
    // looking inside one device never runs on into the devices after it.
    TreeNode *FindNodeBelow(const TreeNode *root, const QString &text) const;

    // Waits for a frame of the exchange log that matches twelve byte filters (b0 b1 b2 b3, then
    // d0 .. d7; 0..255 must equal the byte, -1 takes any), draining the adapter into the log
    // about every millisecond for `timeout` ms of wall time, a slice of the link's at a time,
    // so the wait ends on time however many frames the bus carries. Frames already in the log count;
    // frames with fewer than `minimumLength` data bytes are passed over, so a short frame cannot
    // hide the reply behind it. The 1-based position of the first match in the log, 0 when none
    // came. Runs no events.
    int WaitAnswer(int16_t b0, int16_t b1, int16_t b2, int16_t b3, int16_t d0, int16_t d1, int16_t d2, int16_t d3,
                   int16_t d4, int16_t d5, int16_t d6, int16_t d7, uint32_t timeout, uint8_t minimumLength = 0);

    // Connects and sends frame texts in order (blanks between bytes allowed) with progress
    // texts and up to three tries each. False when the link did not connect or a frame failed
    // three times (the failure stays shown and the rest is not sent): then the device does not
    // hold the list, and callers must not read it back over the user's edits.
    bool SendPakets(const QStringList &frames);

    // Appends the two frames that write the key of `keyNode` (a node of a key list) into the
    // device at `busAddress`. A key that cannot go out whole appends nothing: the reason, naming
    // the key, comes back (empty when the frames were appended).
    QString KeyToPakets(const TreeNode *keyNode, uint8_t busAddress, QStringList &frames) const;

    // Waits for the device's two replies about key `keyNumber` and decodes them through the
    // shown device's key table into the key of `keyNode`, whole or not at all. False, after a
    // warning, when a reply did not come; a key table the replies cannot be decoded by raises
    // EConvertError, and the key stays as it was.
    bool ReadKeyFromAnswer(TreeNode *keyNode, uint8_t busAddress, int32_t keyNumber);
};
