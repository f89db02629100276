#pragma once

#include <QString>
#include <cstdint>

// Which Qt SerialBus plugin and interface stand behind an adapter number.
struct BusSetting {
    QString plugin;
    QString interfaceName;

    // Plugins whose devices take a bit rate; the virtual bus has none.
    bool takesBitRate() const;

    // USBCAN_BUS ("plugin:interface", split at the first colon) when set, else the socketcan
    // interface of the adapter number (1 is can0). False when the variable is malformed.
    static bool fromEnvironment(uint8_t device, BusSetting &setting);
};
