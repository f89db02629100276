#pragma once

#include <cstdint>
#include <optional>

// The bus address the device's frames go to. An address that names no single device (0 would
// reach every device on the line, one past 255 would wrap onto another's) is refused with a
// message: none.
std::optional<uint8_t> TargetBusAddress(int32_t address);
