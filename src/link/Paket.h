#pragma once

#include <array>
#include <cstdint>

// The text id b0 b1 b2 b3 of a frame. On the bus it travels packed into a 29-bit raw
// identifier: b0 in bits 21-28, b1 in bits 13-20, b2 (the bus address) in bits 5-12 and
// b3 in bits 0-4.
using TextId = std::array<uint8_t, 4>;

namespace RawId {

// The largest b3 that fits its five bits; a larger one would spill into the bus address.
constexpr uint8_t MaxB3 = 0x1F;

constexpr uint32_t pack(const TextId &id)
{
    return (uint32_t(id[0]) << 21) + (uint32_t(id[1]) << 13) + (uint32_t(id[2]) << 5) + id[3];
}

constexpr TextId unpack(uint32_t raw)
{
    return {uint8_t(raw >> 21), uint8_t(raw >> 13), uint8_t(raw >> 5), uint8_t(raw & MaxB3)};
}

} // namespace RawId

// One received frame of the exchange log. Data bytes past Len are zero: a short frame leaves
// nothing behind from an earlier one for a reply filter to match. Number is the frame's place
// in the link's running count of logged frames (from 1; 0 for a frame the link did not log):
// the log is only appended to or emptied whole, so a reader that remembers the last number it
// saw finds what is new at the log's end, whoever drained or emptied the log meanwhile.
struct TPaket {
    TextId Id{};
    std::array<uint8_t, 8> Data{};
    uint8_t Len = 0;
    uint64_t Number = 0;
};
