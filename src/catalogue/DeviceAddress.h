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

constexpr int32_t FirstDeviceAddress = 1;
constexpr int32_t LastDeviceAddress = 255;

// Whether a frame sent to the address reaches one device, not the whole line.
constexpr bool namesOneDevice(int32_t address)
{
    return busAddress(address) != BroadcastBusAddress;
}

// Whether the address is one a device can have: every bus address but FF is a device's, and
// an address past 255 would wrap round onto another device's.
constexpr bool isDeviceAddress(int32_t address)
{
    return address >= FirstDeviceAddress && address <= LastDeviceAddress;
}

} // namespace DeviceAddress
