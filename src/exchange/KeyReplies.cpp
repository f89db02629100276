#include "exchange/KeyReplies.h"

#include "catalogue/Action.h"
#include "exchange/ConfigFrames.h"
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
    for (int pair = 2; pair <= 6; ++pair)
        if (name == QStringLiteral("ID ключа (код) №%1").arg(pair))
            return Field::NextCode;
    if (name == QStringLiteral("ШС взятие"))
        return Field::Arm;
    if (name == QStringLiteral("ШС снятие"))
        return Field::Disarm;
    return Field::None;
}

// Flags first .. first + hos_count - 1 of the key from the bits of `value`.
void setFlags(CKey &key, int first, int32_t value)
{
    const int loops = qMax(key.hos_count, 0);
    if (key.Key_hos.size() < 2 * loops)
        key.Key_hos.resize(2 * loops, false);
    for (int i = 0; i < loops; ++i)
        key.Key_hos[first + i] = i < 32 && (uint32_t(value) >> i & 1u);
}

QString codePair(int32_t value)
{
    return QString::number(uint32_t(value), 16).toUpper().rightJustified(2, u'0');
}

} // namespace

CKey decode(const TreeNode *keyTable, CKey key, const TPaket &first, const TPaket &second)
{
    const CAction action;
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
        const int32_t value = action.WrapValue(int32_t(uint32_t(*raw) + uint32_t(record->formula)), parameter);
        const bool loops = key.hos_count > 0;
        switch (field) {
        case Field::Type:
            key.key_type = value;
            break;
        case Field::Functions:
            if (loops)
                setFlags(key, 0, value);
            else
                key.KeyVz_Sn = uint8_t(value);
            break;
        case Field::Level:
            if (loops)
                setFlags(key, key.hos_count, value);
            else
                key.KeyLocLevel = uint8_t(value);
            break;
        case Field::FirstCode:
            key.key_code = codePair(value);
            break;
        case Field::NextCode:
            key.key_code += codePair(value);
            break;
        case Field::Arm:
            setFlags(key, 0, value);
            break;
        case Field::Disarm:
            setFlags(key, key.hos_count, value);
            break;
        case Field::None:
            break;
        }
    }
    return key;
}

} // namespace KeyReplies
