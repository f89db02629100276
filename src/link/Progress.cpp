/*
 * Shows bus status texts in the loading window when one exists, and wraps the adapter connect in
 * those messages.
 */
#include "link/Progress.h"

#include "app/LoadingForm.h"
#include "link/UsbCan.h"

namespace Progress {

void show(const QString &text, int mode)
{
    // Tests of the exchange run without the program entry's windows.
    if (LoadingForm)
        LoadingForm->ShowStatus(text, mode);
}

QString connectFailure(int code)
{
    return QStringLiteral("Не могу соединиться с прибором, ответ библиотеки %1 = %2")
        .arg(QLatin1String(UsbCanLibraryName))
        .arg(code);
}

int connectLink(int successMode, bool reportFailure)
{
    show(QStringLiteral("Соединяемся..."), smKeepOpen);
    const int code = UsbCan.Connect();
    // A zero code has also set UsbCan.Connected inside Connect.
    if (code == 0)
        show(QStringLiteral("Соединение прошло успешно"), successMode);
    else if (reportFailure)
        show(connectFailure(code), smCloseDelayed);
    return code;
}

} // namespace Progress
