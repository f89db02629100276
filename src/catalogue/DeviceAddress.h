#pragma once

#include <cstdint>

// Device addresses as the user sees them (0..255) and as they travel on the bus, one less: the
// address 0 becomes FF, the bus address every device on the line listens to.
namespace DeviceAddress {

constexpr uint8_t BroadcastBusAddress = 0xFF;

constexpr uint8_t busAddress(int32_t address)
{
    return uint8_t(address - 1);
}

// Whether a frame sent to the address reaches one device, not the whole line.
constexpr bool namesOneDevice(int32_t address)
{
    return busAddress(address) != BroadcastBusAddress;
}

} // namespace DeviceAddress
