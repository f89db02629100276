#pragma once

#include "link/Paket.h"

#include <optional>

// The value a configuration reply carries for one parameter: the data bytes its mask selects
// (bit i selects data byte i; bits above 7 select nothing), a higher byte more significant.
namespace ReplyValue {

// What a device sends for a value it does not have.
constexpr int32_t MissingMarker = -65535;

// None when the mask selects no byte or a byte past the frame's length, when the number does
// not fit 32 bits, or when it is the missing-value marker. Numbers of 2^31 and above come out
// negative, as a 32-bit signed value.
std::optional<int32_t> extract(const TPaket &frame, int32_t mask);

} // namespace ReplyValue
