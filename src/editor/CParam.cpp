#include "editor/CParam.h"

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
