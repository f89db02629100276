#pragma once

#include "link/Paket.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

// The search of the CAN line: a broadcast that carries the PC's date and time, answered by
// every device with its type code.
namespace SearchFrame {

// The broadcast FF FF FF 00 | YY CC MM DD hh mm ss WD as frame text: year within the century,
// century, month, day, hour, minute, second and day of the week (0 = Sunday), as plain numbers.
QString broadcastText(const QDateTime &localTime);

// A search reply that names a device: 20 FF aa 00 | d0 = type code, from any bus address but
// the broadcast address FF, which every device listens to and none answers from.
bool isDeviceReply(const TPaket &frame);

} // namespace SearchFrame
