#pragma once

#include <QString>

// Messages that the service window and the page pop-up's service commands share.
namespace ServiceTexts {

inline const QString NoDeviceChosen = QStringLiteral("Не выбран прибор.");
inline const QString InvalidAddress = QStringLiteral("Выбраный адрес не является корректным.");

inline QString addressMayNotBeWritten(int code)
{
    return QStringLiteral("Новый адрес возможно не записан. Ошибка [%1]").arg(code);
}

} // namespace ServiceTexts
