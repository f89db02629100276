/*
 * Turns a device address into the bus address its frames go to; an address outside the device
 * range gets a warning naming it and the valid range, and no result.
 */
#include "exchange/TargetAddress.h"

#include "app/MessageDialog.h"
#include "catalogue/DeviceAddress.h"

std::optional<uint8_t> TargetBusAddress(int32_t address)
{
    if (DeviceAddress::isDeviceAddress(address))
        return DeviceAddress::busAddress(address);
    ShowMessageDialog(QStringLiteral("Адрес прибора %1 не принадлежит ни одному прибору CAN-линии. "
                                     "Укажите адрес прибора от %2 до %3.")
                          .arg(address)
                          .arg(DeviceAddress::FirstDeviceAddress)
                          .arg(DeviceAddress::LastDeviceAddress),
                      dkWarning, dbOK);
    // Callers must check for empty before building or sending anything.
    return std::nullopt;
}
