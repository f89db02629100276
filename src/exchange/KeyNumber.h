#pragma once

#include <QString>
#include <cstdint>

// A key's number in the device, as the key list carries it in its node texts: the master key
// is "1. Мастер-ключ" (number 0), an ordinary key "2. <ключ> №5".
namespace KeyNumber {

constexpr int32_t Largest = 0xFFFF; // two bytes on the wire, low byte first

// The integer after the first "№" (the whole text when it has none); 0 when that is no integer.
int32_t fromText(const QString &text);

// Whether the number fits the two bytes a key request and a key reply carry it in.
constexpr bool fitsFrame(int32_t number)
{
    return number >= 0 && number <= Largest;
}

} // namespace KeyNumber
