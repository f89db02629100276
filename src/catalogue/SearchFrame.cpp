#include "catalogue/SearchFrame.h"

#include "catalogue/DeviceAddress.h"
#include "link/FrameText.h"

namespace SearchFrame {

QString broadcastText(const QDateTime &localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    const int year = date.year();
    // The year byte counts from 2000; a clock set before 2000 sends the year within its century
    // instead of a negative number.
    const int yearByte = year >= 2000 ? (year - 2000) & 0xFF : ((year % 100) + 100) % 100;
    const int bytes[8] = {yearByte,    (year / 100) & 0xFF, date.month(),  date.day(),
                          time.hour(), time.minute(),       time.second(), date.dayOfWeek() % 7};
    QString text = QStringLiteral("FFFFFF00");
    for (int byte : bytes)
        text += FrameText::hexByte(byte);
    return text;
}

bool isDeviceReply(const TPaket &frame)
{
    // A reply without its type byte names no device: reading d0 anyway would take whatever the
    // frame buffer held for a type.
    const TextId &id = frame.Id;
    return id[0] == 0x20 && id[1] == 0xFF && id[3] == 0x00 && id[2] != DeviceAddress::BroadcastBusAddress &&
           frame.Len >= 1;
}

} // namespace SearchFrame
