#include "editor/CParam.h"

#include "platform/Numbers.h"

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

qsizetype CParam::ShownItem(const QString &text, int32_t formula) const
{
    const qsizetype count = qMin(ItemNames.size(), ItemValues.size());
    for (qsizetype i = 0; i < count; ++i)
        if (ItemNames[i] == text)
            return i;
    int32_t shown = 0;
    if (!Numbers::tryStrToInt(text, shown))
        return -1;
    for (qsizetype i = 0; i < count; ++i)
        if (int32_t name = 0;
            Numbers::tryStrToInt(ItemNames[i], name) && int32_t(uint32_t(name) + uint32_t(formula)) == shown)
            return i;
    return -1;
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
