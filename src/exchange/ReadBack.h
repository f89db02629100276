#pragma once

#include "catalogue/Records.h"
#include "editor/MainForm.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class TreeNode;
class TreeNodes;

// A write's read-back: the device is read again right after it took the configuration, and
// the pages are built anew from what it answers.
namespace ReadBack {

// The keys of the key pages of the shown device, in table order; a key whose name carries no
// number the frames can send is left out.
QList<DeviceKey> ShownKeys(const TMainForm &form, const TreeNode *device);

// Notes the keys the pages of a read of the address show as those the device there holds.
void NoteKeysHeld(TMainForm &form, const TreeNode *device, int32_t address);
// The keys the last read of the address found, when it read a device of this name and version
// there; none when nothing is known of the keys the device at the address holds.
std::optional<QList<DeviceKey>> KeysHeld(const TMainForm &form, const TreeNode *device, int32_t address);

// Whether the exchange log holds any configuration reply of the device at the bus address.
bool DeviceAnswered(uint8_t busAddress);

// What the pages hold that no device does, kept from the pages a read-back replaces: the key
// names (the device knows its keys by number only), the values of text parameters (the write
// sends none) and the password entries (the device holds none).
class ProgramOnlyValues {
public:
    // Taken from the shown pages of the device; `moreKeyNames` names keys not on the pages.
    static ProgramOnlyValues Of(const TMainForm &form, const TreeNode *device, const QList<DeviceKey> &moreKeyNames);

    // Puts the text values and the passwords into the read tree, where the pages take them from:
    // each text value into the cell of its table, parameter and column (one the user typed
    // without the not-read mark its cell had), each password entry into its table.
    void AddTo(TreeNodes &readTree) const;
    // Gives the keys of the rebuilt key pages their names back, matched by key number.
    void NameKeys(const TMainForm &form, const TreeNode *device) const;

private:
    // A table or a parameter by its name and its place among those of its name: the read tree
    // holds it so as the pages do.
    struct Place {
        QString name;
        int place = 0;
        static Place of(const TreeNode *node);
        TreeNode *in(const TreeNode *parent) const;
    };
    struct TextValue {
        Place table;
        Place parameter;
        int column = 0; // from 0
        QString text;
        int image = -1;
    };

    QHash<int32_t, QString> keyNames_;
    QList<TextValue> texts_;
    QList<std::pair<Place, std::shared_ptr<CPass>>> passwords_;
};

} // namespace ReadBack
