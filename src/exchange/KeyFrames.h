#pragma once

#include "catalogue/Records.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The two frames that write one key into a device (aa = bus address, LL HH = the key's number,
// low byte first):
//   01 00 aa 03 | LL HH TT AL AH DL DH 00   a key covering loops: type, arm and disarm masks
//   01 00 aa 03 | LL HH TT VZ LV 00 00 00   a key of a device without loops: key functions, level
//   01 01 aa 03 | LL HH C6 C5 C4 C3 C2 C1   the code's six bytes, its last first
namespace KeyFrames {

struct Encoded {
    QStringList frames; // the two frame texts, bytes apart by one blank
    QString problem;    // why the key cannot be sent, naming it; then there are no frames
};

// A key goes out only whole: with a number of 0..65535 (the master key 0), a code of twelve
// hexadecimal digits, a type of one byte and no more loops than a key page takes (the masks carry
// one bit per loop in two bytes).
Encoded encode(const CKey &key, uint8_t busAddress);

} // namespace KeyFrames
