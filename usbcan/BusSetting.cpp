/*
 * Picks a bus plugin and interface from USBCAN_BUS, or a socketcan default.
 */
#include "BusSetting.h"

bool BusSetting::takesBitRate() const
{
    return plugin != QLatin1String("virtualcan");
}

bool BusSetting::fromEnvironment(uint8_t device, BusSetting &setting)
{
    const QString bus = qEnvironmentVariable("USBCAN_BUS");
    if (bus.isEmpty()) {
        setting.plugin = QStringLiteral("socketcan");
        // Adapter numbers count from 1: device 1 gives can0, device 3 gives can2.
        setting.interfaceName = QStringLiteral("can%1").arg(int(device) - 1);
        return true;
    }
    // Interfaces such as tcp://host:port/can0 hold colons of their own.
    const qsizetype colon = bus.indexOf(QLatin1Char(':'));
    // A value with no colon (indexOf gives -1), with nothing before it, as in ":can0", or with
    // nothing after it, as in "socketcan:", is rejected.
    if (colon <= 0 || colon == bus.size() - 1)
        return false;
    setting.plugin = bus.left(colon);
    // Example: "socketcan:vcan0" gives plugin socketcan and interface vcan0.
    setting.interfaceName = bus.mid(colon + 1);
    return true;
}
