/*
 * Maps a list parameter's values to the item names a grid shows and back, and decides what a cell
 * or a file keeps for a value. Every mapping checks for one name given to items of different
 * values, where the name alone is not enough. Parameters of other kinds pass their texts through
 * unchanged.
 */
#include "editor/CParam.h"

#include "platform/Exceptions.h"
#include "platform/Numbers.h"

namespace {

// A text that converts to this counts as no list value: it is shown as it is.
constexpr int32_t NoListInteger = -1;

} // namespace

int32_t CParam::KindOfType(const QString &type)
{
    if (type == QStringLiteral("логический"))
        return BooleanKind;
    if (type == QStringLiteral("список"))
        return ListKind;
    if (type == QStringLiteral("текстовый"))
        return TextKind;
    if (type == QStringLiteral("числовой"))
        return NumericKind;
    if (type == QStringLiteral("sys"))
        return SystemKind;
    return NoKind;
}

QString CParam::NameOfValue(const QString &value) const
{
    if (Kind != ListKind)
        return value;
    // A text read as NoListInteger comes back unchanged, whether it is "-1" or falls back to that
    // default. Otherwise the first item whose value reads as the same integer gives the name.
    const int32_t wanted = Numbers::strToIntDef(value, NoListInteger);
    if (wanted == NoListInteger)
        return value;
    // Item values are converted strictly: a catalogue item that is no integer stops the build.
    for (qsizetype i = 0; i < itemCount(); ++i)
        if (Numbers::strToInt(ItemValues[i]) == wanted)
            return ItemNames[i];
    return value;
}

bool CParam::NamesSeveralValues(const QString &name) const
{
    int32_t number = 0;
    if (Kind != ListKind || Numbers::tryStrToInt(name, number))
        return false;
    std::optional<QString> first;
    for (qsizetype i = 0; i < itemCount(); ++i) {
        if (ItemNames[i] != name)
            continue;
        if (!first) {
            first = ItemValues[i];
            continue;
        }
        int32_t a = 0;
        int32_t b = 0;
        // Values count as the same when both read as the same integer, else only when their texts
        // are equal. Items named Авто for 1 and 5 make the name ambiguous; two such items both
        // valued 1 do not.
        const bool same = Numbers::tryStrToInt(*first, a) && Numbers::tryStrToInt(ItemValues[i], b)
                              ? a == b
                              : *first == ItemValues[i];
        if (!same)
            return true;
    }
    return false;
}

QString CParam::ValueOfName(const QString &text) const
{
    int32_t number = 0;
    if (Kind != ListKind || Numbers::tryStrToInt(text, number))
        return text;
    const qsizetype item = ItemNames.indexOf(text);
    if (item < 0 || item >= ItemValues.size())
        return text;
    const QString &value = ItemValues[item];
    try {
        // The round trip rejects a name shadowed by an earlier item of the same value. With items
        // A=3 and B=3, B gives 3, but 3 shows as A, so B stays as it is written.
        return NameOfValue(value) == text ? value : text;
    } catch (const EConvertError &) {
        // An item before it holds no number: the name stays as it is written.
        return text;
    }
}

QString CParam::StoredValue(const QString &held) const
{
    if (Kind != ListKind)
        return held;
    const QString name = NameOfValue(held);
    // Items Авто=1 and Авто=5 with held "5" store "5", because the name is ambiguous. Items Выкл=0
    // with held "0" store "Выкл", since it leads back to 0. A non-integer item value reached by
    // NameOfValue raises out of here.
    if (IsNumberNamed(ItemNames.indexOf(name)) || NamesSeveralValues(name))
        return held;
    int32_t value = 0;
    int32_t opened = 0;
    const bool leadsBack =
        Numbers::tryStrToInt(held, value) && Numbers::tryStrToInt(ValueOfName(name), opened) && opened == value;
    return leadsBack ? name : held;
}

qsizetype CParam::ShownItem(const QString &text, const std::optional<QString> &held) const
{
    const qsizetype first = ItemNames.indexOf(text);
    if (first >= 0 && first < itemCount()) {
        int32_t value = 0;
        if (!held || !NamesSeveralValues(text) || !Numbers::tryStrToInt(*held, value))
            return first;
        for (qsizetype i = first; i < itemCount(); ++i)
            if (int32_t itemValue = 0;
                ItemNames[i] == text && Numbers::tryStrToInt(ItemValues[i], itemValue) && itemValue == value)
                return i;
        return first;
    }
    int32_t shown = 0;
    if (!Numbers::tryStrToInt(text, shown))
        return -1;
    for (qsizetype i = 0; i < itemCount(); ++i)
        if (int32_t name = 0;
            Numbers::tryStrToInt(ItemNames[i], name) && int32_t(uint32_t(name) + uint32_t(Formula)) == shown)
            return i;
    return -1;
}

bool CParam::NeedsHeldValue(qsizetype item) const
{
    return item >= 0 && item < itemCount() && NamesSeveralValues(ItemNames[item]);
}

bool CParam::IsNumberNamed(qsizetype item) const
{
    int32_t name = 0;
    return item >= 0 && item < ItemNames.size() && Numbers::tryStrToInt(ItemNames[item], name);
}

bool CParam::CellInteger(const QString &text, int32_t &value)
{
    return Numbers::tryStrToInt(text, value) && value != NoCellInteger;
}
