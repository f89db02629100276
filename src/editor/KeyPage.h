#pragma once

#include "app/Pictures.h"
#include "catalogue/Records.h"
#include "editor/StoredLoops.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class RecordTreeView;
class TreeNode;

// The key list of a key page: the tree tvKey<N> holds the keys as top nodes in table order,
// each carrying its CKey. The master key, when present, stands first with id 1; ordinary keys
// are named "<user name> №<number>", the number being the key's number in the device. Node
// text: the entry's number in the table, ". " and the name.
//
// Controls of a key page and who owns them (lookups follow ownership):
//   the page owns      tb<N>, sp<N>, tvKey<N>, panKey<N>, panMasterKey<N>, panOtherKey<N>
//   tb<N> owns         btnKeySave<N>, btnKeyLoad<N>, btnKeyRemove<N>, btnKeyAdd<N>, btnMaster<N>
//   panMasterKey<N>    labMK<N>, editMaKNumber<N>, btnMaKNumber<N>
//   panOtherKey<N>     editKeyName<N>, editKeyNo<N>, labelKeyNo<N>, editKeyType<N>, labelKeyType<N>,
//                      editKeyNumber<N>, btnKeyNumber<N>, then either gbKeyVz_Sn, CSpinKeyLocLevel<N>,
//                      labelKeyLocLevel<N> (no loops) or gbKeyHos (loops)
//   gbKeyVz_Sn         chkKeyVz_Sn<N>_0, chkKeyVz_Sn<N>_1
//   gbKeyHos           gblabelType1_<N>, gblabelType2_<N>, chkHos<N>_<k> (k = 1 .. 2L),
//                      gblabelType<r + 3>_<N> (r = 0 .. L - 1)
// So from the page control everything but the group boxes' contents is found three levels deep.
namespace KeyPage {

// The image of a key node (in the menu image list).
constexpr int KeyImage = Pictures::menuKey;
// More loops than a key's flags can cover.
constexpr int32_t MaxLoops = 16;

const QString MasterKeyName = QStringLiteral("Мастер-ключ");
// The user name of a key read from a device or made on the page.
const QString DefaultKeyUser = QStringLiteral("ключ");

// The master mark: the tree's tag, 1 while it holds the master key.
int MasterMark(const RecordTreeView *tree);
void SetMasterMark(RecordTreeView *tree, int mark);

// An ordinary key's name in its usual form, "<user name> №<number>": the user name holds
// neither ">" nor "№", the number is decimal digits.
struct KeyName {
    QString user;
    int32_t number = 0;
};
std::optional<KeyName> ParseKeyName(const QString &name);
// A typed user name without the ">" and "№" that would end it.
QString UserName(const QString &typed);
QString MakeKeyName(const QString &user, int32_t number);

// The key's number in the device: 0 for the master key, else the integer after "№" in its
// name (0 when there is none).
int32_t DeviceNumber(const CKey &key);

// A key's arm or disarm mask as the device holds it: bit i below hos_count is the loop's flag,
// the bits past them are those the key was read or opened with, which no check box changes.
enum class LoopColumn { Arm, Disarm };
uint32_t LoopMask(const CKey &key, LoopColumn column);
void SetLoopMask(CKey &key, LoopColumn column, uint32_t mask);

// Every key of the tree, in table order.
QList<std::shared_ptr<CKey>> Keys(const RecordTreeView *tree);

// Changes a key node's text where the tree shows it.
void SetNodeText(RecordTreeView *tree, TreeNode *node, const QString &text);

// Appends a key node ("<number>. <name>", the key image); `before` puts it in front of that
// node instead.
TreeNode *AddKeyNode(RecordTreeView *tree, int number, std::shared_ptr<CKey> key, TreeNode *before = nullptr);

// Keys read from a device: each entry of a read tree's key table is one requested key whose
// parameters (in catalogue order) hold its number, type, arm mask or key functions, disarm
// mask or local level and six code bytes. An entry whose number did not arrive is left out.
// A code byte that is no integer raises EConvertError.
void LoadReadKeys(RecordTreeView *tree, const TreeNode *dataTable, int32_t loopCount);

// Keys stored in a .DEV file, every one copied. A key stored for another number of loops than
// the window's is taken over to the window's: its loops' flags as far as the window has them,
// the flags past them held as mask bits; so is a key stored for a count no key can have.
StoredLoops::TakenOver LoadFileKeys(RecordTreeView *tree, const TreeNode *dataTable, int32_t loopCount);

} // namespace KeyPage
