/*
 * Rebuilds one key from its two replies by walking the key table's parameters in order. The name
 * each parameter carries picks a key field in fieldOf, and every parameter so picked must yield a
 * value or decode throws. Parameters are applied as they come: the code text grows in the order
 * the table lists its code parameters, and a later parameter writing the same field overwrites an
 * earlier one.
 */
#include "exchange/KeyReplies.h"

#include "editor/KeyPage.h"
#include "exchange/ConfigFrames.h"
#include "exchange/ReadTree.h"
#include "exchange/ReplyValue.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"

namespace KeyReplies {

namespace {

enum class Field { None, Type, Functions, Level, FirstCode, NextCode, Arm, Disarm };

Field fieldOf(const QString &name)
{
    if (name == QStringLiteral("Тип ключа"))
        return Field::Type;
    if (name == QStringLiteral("Функция управления"))
        return Field::Functions;
    if (name == QStringLiteral("Локальный уровень управления"))
        return Field::Level;
    if (name == QStringLiteral("ID ключа (код) №1"))
        return Field::FirstCode;
    // Code parameters 2 to 6 share one field, so where their digits land in the code depends only
    // on their table order.
    for (int pair = 2; pair <= 6; ++pair)
        if (name == QStringLiteral("ID ключа (код) №%1").arg(pair))
            return Field::NextCode;
    if (name == QStringLiteral("ШС взятие"))
        return Field::Arm;
    if (name == QStringLiteral("ШС снятие"))
        return Field::Disarm;
    return Field::None;
}

QString codePair(int32_t value)
{
    // Two uppercase hexadecimal digits per byte: 10 gives "0A". rightJustified only pads, so a
    // value above 255 keeps all its digits.
    return QString::number(uint32_t(value), 16).toUpper().rightJustified(2, u'0');
}

} // namespace

CKey decode(const TreeNode *keyTable, CKey key, const TPaket &first, const TPaket &second)
{
    // Without a key table nothing is decoded and the key comes back as it was passed.
    for (const TreeNode *parameter = keyTable ? keyTable->firstChild() : nullptr; parameter;
         parameter = parameter->nextSibling()) {
        const CParameter *record = parameter->record<CParameter>();
        const Field field = record ? fieldOf(record->name) : Field::None;
        if (field == Field::None)
            continue;
        const TPaket &reply = record->can_id_razdel == 0 ? first : second;
        const std::optional<int32_t> raw = ReplyValue::extract(reply, Numbers::strToInt(record->address));
        if (!raw)
            throw EConvertError(
                QStringLiteral("Параметр «%1» таблицы ключей: по маске «%2» в ответе прибора нет значения.")
                    .arg(record->name, record->address));
        // As the configuration read takes a key's values: what the device holds, so that
        // writing the key back leaves the device as it was.
        const int32_t value = ReadTree::heldValue(*raw, *record);
        // The loop count is not among the decoded fields, so it comes from the key passed in. With
        // loops, the function and level values fill the arm and disarm masks; without loops they
        // fill the one-byte fields.
        const bool loops = key.hos_count > 0;
        switch (field) {
        case Field::Type:
            key.key_type = value;
            break;
        case Field::Functions:
            if (loops)
                KeyPage::SetLoopMask(key, KeyPage::LoopColumn::Arm, uint32_t(value));
            else
                key.KeyVz_Sn = uint8_t(value);
            break;
        case Field::Level:
            if (loops)
                KeyPage::SetLoopMask(key, KeyPage::LoopColumn::Disarm, uint32_t(value));
            else
                key.KeyLocLevel = uint8_t(value);
            break;
        case Field::FirstCode:
            // The first pair restarts the code, so the passed key's old digits do not stay ahead
            // of the new ones.
            key.key_code = codePair(value);
            break;
        case Field::NextCode:
            key.key_code += codePair(value);
            break;
        case Field::Arm:
            KeyPage::SetLoopMask(key, KeyPage::LoopColumn::Arm, uint32_t(value));
            break;
        case Field::Disarm:
            KeyPage::SetLoopMask(key, KeyPage::LoopColumn::Disarm, uint32_t(value));
            break;
        case Field::None:
            break;
        }
    }
    return key;
}

} // namespace KeyReplies
