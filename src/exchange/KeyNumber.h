#pragma once

#include <QString>
#include <cstdint>
#include <optional>

struct CKey;

// A key's number in the device, as the key list carries it in its node texts: the master key
// is "1. Мастер-ключ" (number 0), an ordinary key "2. <ключ> №5".
namespace KeyNumber {

constexpr int32_t Largest = 0xFFFF; // two bytes on the wire, low byte first

// The integer after the first "№" (the whole text when it has none); 0 when that is no integer.
int32_t fromText(const QString &text);

// The key's number in the device as the key frames carry it: 0 for the master key, else the
// integer after the first "№" of its name; none when the name holds no such number or the
// number does not fit the frames' two bytes.
std::optional<int32_t> ofKey(const CKey &key);

// Whether the number fits the two bytes a key request and a key reply carry it in.
constexpr bool fitsFrame(int32_t number)
{
    return number >= 0 && number <= Largest;
}

} // namespace KeyNumber
