#include "editor/KeyPage.h"

#include "catalogue/RecordTreeView.h"
#include "platform/Numbers.h"

#include <QRegularExpression>

namespace KeyPage {

namespace {

// Positions of a read key's fields among its entry's parameters.
enum ReadField { NumberField = 0, TypeField, ArmField, DisarmField, FirstCodeField, LastCodeField = 9 };

// What one entry of a read tree's key table says about its key.
struct ReadKey {
    bool hasNumber = false;
    int32_t number = 0;
    int32_t type = 1;   // a type that did not arrive counts as 1
    int32_t arm = 0;    // arm mask, or the key functions of a device without loops
    int32_t disarm = 0; // disarm mask, or the local control level
    QString code;
};

// The value record of a read parameter: none when its value did not arrive.
const CItem *valueOf(const TreeNode *parameter)
{
    for (const TreeNode *child = parameter->firstChild(); child; child = child->nextSibling())
        if (const CItem *value = child->record<CItem>())
            return value;
    return nullptr;
}

ReadKey readKey(const TreeNode *entry)
{
    ReadKey key;
    int position = 0;
    for (const TreeNode *parameter = entry->firstChild(); parameter && position <= LastCodeField;
         parameter = parameter->nextSibling(), ++position) {
        const CItem *value = valueOf(parameter);
        if (!value)
            continue;
        switch (position) {
        case NumberField:
            key.hasNumber = true;
            key.number = Numbers::strToIntDef(value->value, 0);
            break;
        case TypeField:
            key.type = Numbers::strToIntDef(value->value, 0);
            break;
        case ArmField:
            key.arm = Numbers::strToIntDef(value->value, 0);
            break;
        case DisarmField:
            key.disarm = Numbers::strToIntDef(value->value, 0);
            break;
        default: {
            const auto byte = uint32_t(Numbers::strToInt(value->value));
            key.code += QString::number(byte, 16).toUpper().rightJustified(2, u'0');
        }
        }
    }
    return key;
}

// The mask bits of the key's loops.
uint32_t loopBits(const CKey &key)
{
    const int loops = qBound(0, key.hos_count, 32);
    return loops == 32 ? ~0u : (1u << loops) - 1u;
}

// A stored key's mask. A key stored for more loops than its masks tell has its arm flags first
// and its disarm flags past any flag a file's read keeps.
uint32_t storedMask(const CKey &stored, LoopColumn column)
{
    if (column == LoopColumn::Disarm && stored.hos_count > KeyMaskLoops)
        return 0;
    return LoopMask(stored, column);
}

std::shared_ptr<CKey> newKey()
{
    auto key = std::make_shared<CKey>();
    key->ElementName = QStringLiteral("Key");
    return key;
}

} // namespace

uint32_t LoopMask(const CKey &key, LoopColumn column)
{
    const int first = column == LoopColumn::Arm ? 0 : qMax(key.hos_count, 0);
    uint32_t mask = 0;
    for (int i = 0; i < qBound(0, key.hos_count, 32); ++i)
        if (key.Key_hos.value(first + i, false))
            mask |= 1u << i;
    const uint32_t beyond = column == LoopColumn::Arm ? key.arm_beyond : key.disarm_beyond;
    return mask | (beyond & ~loopBits(key));
}

void SetLoopMask(CKey &key, LoopColumn column, uint32_t mask)
{
    const int loops = qMax(key.hos_count, 0);
    if (key.Key_hos.size() < 2 * loops)
        key.Key_hos.resize(2 * loops, false);
    const int first = column == LoopColumn::Arm ? 0 : loops;
    for (int i = 0; i < loops; ++i)
        key.Key_hos[first + i] = i < 32 && (mask >> i & 1u);
    (column == LoopColumn::Arm ? key.arm_beyond : key.disarm_beyond) = mask & ~loopBits(key);
}

int MasterMark(const RecordTreeView *tree)
{
    return tree->property("tag").toInt();
}

void SetMasterMark(RecordTreeView *tree, int mark)
{
    tree->setProperty("tag", mark);
}

std::optional<KeyName> ParseKeyName(const QString &name)
{
    static const QRegularExpression usual(QStringLiteral("^<([^>№]*)> №([0-9]+)$"));
    const QRegularExpressionMatch match = usual.match(name);
    bool isNumber = false;
    const int32_t number = match.hasMatch() ? match.captured(2).toInt(&isNumber) : 0;
    if (!isNumber)
        return std::nullopt;
    return KeyName{match.captured(1), number};
}

QString UserName(const QString &typed)
{
    return QString(typed).remove(u'>').remove(u'№');
}

QString MakeKeyName(const QString &user, int32_t number)
{
    return QLatin1Char('<') + user + QStringLiteral("> №") + QString::number(number);
}

int32_t DeviceNumber(const CKey &key)
{
    if (key.master)
        return 0;
    const qsizetype sign = key.name.indexOf(u'№');
    return sign < 0 ? 0 : Numbers::strToIntDef(key.name.mid(sign + 1), 0);
}

QList<std::shared_ptr<CKey>> Keys(const RecordTreeView *tree)
{
    QList<std::shared_ptr<CKey>> keys;
    const TreeNodes *nodes = tree->Items();
    for (int i = 0; i < nodes->topCount(); ++i)
        if (std::shared_ptr<CKey> key = nodes->top(i)->recordPtr<CKey>())
            keys.append(key);
    return keys;
}

void SetNodeText(RecordTreeView *tree, TreeNode *node, const QString &text)
{
    if (!node || node->text == text)
        return;
    node->text = text;
    emit tree->Items()->nodeChanged(node);
}

TreeNode *AddKeyNode(RecordTreeView *tree, int number, std::shared_ptr<CKey> key, TreeNode *before)
{
    const QString text = QString::number(number) + QStringLiteral(". ") + key->name;
    TreeNode *node = before ? tree->Items()->insertBefore(before, text, std::move(key))
                            : tree->Items()->addChild(nullptr, text, std::move(key));
    node->imageIndex = KeyImage;
    node->selectedIndex = KeyImage;
    return node;
}

void LoadReadKeys(RecordTreeView *tree, const TreeNode *dataTable, int32_t loopCount)
{
    const int loops = qMax(loopCount, 0);
    TreeNodes *nodes = tree->Items();
    for (const TreeNode *entry = dataTable->firstChild(); entry; entry = entry->nextSibling()) {
        const ReadKey read = readKey(entry);
        if (!read.hasNumber)
            continue;
        auto key = newKey();
        key->key_code = read.code;
        key->key_type = read.type;
        key->hos_count = loopCount;
        // Every key, the master key too, shows what the device holds: a write sends it back so.
        if (loops > 0) {
            SetLoopMask(*key, LoopColumn::Arm, uint32_t(read.arm));
            SetLoopMask(*key, LoopColumn::Disarm, uint32_t(read.disarm));
        } else {
            key->KeyVz_Sn = uint8_t(read.arm);
            key->KeyLocLevel = uint8_t(read.disarm);
        }
        if (read.number == 0) {
            // Key number 0 is the master key; a list holds one at most.
            if (MasterMark(tree) == 1)
                continue;
            key->id = 1;
            key->name = MasterKeyName;
            key->master = true;
            AddKeyNode(tree, 1, key, nodes->firstTop());
            SetMasterMark(tree, 1);
            continue;
        }
        const int count = nodes->topCount();
        key->id = count + (MasterMark(tree) == 1 ? 1 : 2);
        key->name = MakeKeyName(DefaultKeyUser, read.number);
        AddKeyNode(tree, count + 1, key);
    }
}

StoredLoops::TakenOver LoadFileKeys(RecordTreeView *tree, const TreeNode *dataTable, int32_t loopCount)
{
    StoredLoops::TakenOver taken;
    for (const TreeNode *entry = dataTable->firstChild(); entry; entry = entry->nextSibling()) {
        const CKey *stored = entry->record<CKey>();
        if (!stored)
            continue;
        auto key = newKey();
        key->id = stored->id;
        key->name = stored->name;
        key->key_type = stored->key_type;
        key->key_code = stored->key_code;
        key->master = stored->master;
        key->KeyVz_Sn = stored->KeyVz_Sn;
        key->KeyLocLevel = stored->KeyLocLevel;
        if (stored->hos_count == loopCount) {
            key->hos_count = stored->hos_count;
            // A key stored with fewer flags than its loops need gets the missing ones clear.
            const int flags = 2 * qMax(stored->hos_count, 0);
            key->Key_hos = stored->Key_hos.mid(0, flags);
            key->Key_hos.resize(flags, false);
            key->arm_beyond = stored->arm_beyond;
            key->disarm_beyond = stored->disarm_beyond;
        } else {
            // The key keeps its masks as it was stored with them: the window's loops show their
            // bits, the bits past them are held.
            ++taken.entries;
            taken.invalid += !StoredLoops::IsValid(stored->hos_count, KeyMaskLoops);
            key->hos_count = loopCount;
            SetLoopMask(*key, LoopColumn::Arm, storedMask(*stored, LoopColumn::Arm));
            SetLoopMask(*key, LoopColumn::Disarm, storedMask(*stored, LoopColumn::Disarm));
        }
        AddKeyNode(tree, key->id, key);
        if (key->id == 1)
            SetMasterMark(tree, 1);
    }
    return taken;
}

} // namespace KeyPage
