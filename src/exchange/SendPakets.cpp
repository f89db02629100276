/*
 * Connects with smKeepOpen and then hands the frames to FrameList, each sent by UsbCan.Send;
 * returns false when connecting fails.
 */
#include "app/LoadingForm.h"
#include "catalogue/Action.h"
#include "exchange/FrameList.h"
#include "link/Progress.h"
#include "link/UsbCan.h"

bool CAction::SendPakets(const QStringList &frames)
{
    if (Progress::connectLink(smKeepOpen) != 0)
        return false;
    return FrameList::send(frames, [](const QString &frame) { return UsbCan.Send(frame); });
}
