/*
 * Parses "TYPE:ADDR". For example, "17:5" gives type 17 and address 5. The type is unchecked, the
 * address must be 1–256, and the fields are written even on failure.
 */
#include "SimDevice.h"

#include <QStringList>

bool SimDevice::parse(const QString &text, SimDevice &device)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool typeOk = false;
    bool addressOk = false;
    device.type = parts[0].toInt(&typeOk);
    device.address = parts[1].toInt(&addressOk);
    return typeOk && addressOk && device.address >= 1 && device.address <= 256;
}
