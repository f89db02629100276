#pragma once

#include <QByteArray>
#include <QString>

class CParam;
class TMainForm;
class TreeNode;

// The .DEV configuration file as Save writes it: an XML file in the catalogue's vocabulary,
// one element tag per line, each line ended by CR LF, UTF-8 without a byte-order mark. The
// catalogue reader reads it back; the structure comes from the catalogue, only the values, keys
// and passwords from the file.
namespace DevFile {

// The file of the configuration the window shows for `device` (a catalogue device node): its
// tables paired with their pages, each with what its page holds. Every attribute value is
// escaped, so any text the pages hold reads back as it was (a control character XML cannot
// hold, tab and line ends aside, is left out). A cell the user has not changed is stored as the
// value it was read or opened with; of a list, by the name of the item it shows (an item named
// by a number, and one whose name items of other values bear too, by its value). A value
// shown as not read from the device, and not changed since, carries not_read="1" and opens
// marked so again; a key whose loop masks hold bits past its loops carries them as arm_beyond
// and disarm_beyond, each the signed number of its 32 bits. A reader that does not know these
// attributes passes them over.
QByteArray Content(const TMainForm &form, const TreeNode *device);

// What the file stores for a grid cell the user has changed (one that is not changed keeps the
// value it was read or opened with): a number as the raw device value (the shown value wrapped
// into the parameter's range, less its offset); a list cell that shows an item named by a number
// as that item's value, which opens as the same item again; a text row, and any other text, as
// it is shown.
QString StoredValue(const TreeNode *parameter, const CParam &row, const QString &text);

// "name.DEV": the extension of the file name's last part (from its last point on) replaced,
// whatever its case; ".DEV" added to a name without one.
QString WithDevExtension(const QString &path);

} // namespace DevFile
