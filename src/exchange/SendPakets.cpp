#include "app/LoadingForm.h"
#include "catalogue/Action.h"
#include "exchange/FrameList.h"
#include "link/Progress.h"
#include "link/UsbCan.h"

bool CAction::SendPakets(const QStringList &frames)
{
    Progress::show(QStringLiteral("Соединяемся..."), smKeepOpen);
    const int code = UsbCan.Connect();
    if (code != 0) {
        Progress::show(Progress::connectFailure(code), smCloseDelayed);
        return false;
    }
    Progress::show(QStringLiteral("Соединение прошло успешно"), smKeepOpen);
    return FrameList::send(frames, [](const QString &frame) { return UsbCan.Send(frame); });
}
