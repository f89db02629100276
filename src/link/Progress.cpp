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

} // namespace Progress
