/*
 * Sends frame texts one at a time through the caller's send function. Each frame is tried up to
 * Tries times, and sending stops at the first frame that still fails, while the progress window
 * counts the frames.
 */
#include "exchange/FrameList.h"

#include "app/LoadingForm.h"
#include "app/Settings.h"
#include "link/Progress.h"
#include "link/UsbCan.h"

#include <QThread>

namespace FrameList {

int sendWithTries(const QString &frame, const std::function<int(const QString &)> &sendOne)
{
    int code = 0;
    // Only the last try's code is kept: codes 5, 5, 0 return 0, and three failures return the
    // third code.
    for (int attempt = 0; attempt < Tries; ++attempt)
        if ((code = sendOne(frame)) == 0)
            break;
    return code;
}

bool send(const QStringList &frames, const std::function<int(const QString &)> &sendOne)
{
    int sent = 0;
    for (int n = 1; n <= frames.size(); ++n) {
        // The blanks are removed before sending, so "01 00 0A 03" is passed on as "01000A03".
        const QString frame = QString(frames[n - 1]).remove(u' ');
        Progress::show(QStringLiteral("Загрузка пакета №%1").arg(n), smKeepOpen);
        const int code = sendWithTries(frame, sendOne);
        if (code != 0) {
            Progress::show(QStringLiteral("Не могу записать данные в прибор, ответ библиотеки %1 = %2")
                               .arg(QLatin1String(UsbCanLibraryName))
                               .arg(code),
                           smCloseDelayed);
            return false;
        }
        ++sent;
        Progress::show(QStringLiteral("Пакет №%1 загружен").arg(n), smKeepOpen);
        // No pause is no sleep: a sleep of 0 still gives the processor away.
        if (Usb_TimerSleep > 0)
            QThread::msleep(ulong(Usb_TimerSleep));
    }
    // Reached only when every frame was sent, so sent equals the list size.
    Progress::show(QStringLiteral("Всего загруженно пакетов = %1").arg(sent), smCloseDelayed);
    return true;
}

} // namespace FrameList
