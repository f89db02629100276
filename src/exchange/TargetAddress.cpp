#include "exchange/TargetAddress.h"

#include "app/MessageDialog.h"
#include "catalogue/DeviceAddress.h"

std::optional<uint8_t> TargetBusAddress(const CDevice &device)
{
    if (DeviceAddress::isDeviceAddress(device.device_addr))
        return DeviceAddress::busAddress(device.device_addr);
    ShowMessageDialog(QStringLiteral("Адрес прибора %1 не принадлежит ни одному прибору CAN-линии. "
                                     "Укажите адрес прибора от %2 до %3.")
                          .arg(device.device_addr)
                          .arg(DeviceAddress::FirstDeviceAddress)
                          .arg(DeviceAddress::LastDeviceAddress),
                      dkWarning, dbOK);
    return std::nullopt;
}
