#pragma once

#include "link/Paket.h"

#include <QString>
#include <optional>

// A card's (fob's) code as the key editor takes it: 12 hexadecimal digits, the most significant
// byte first. A device sends the code of a card held to its reader on the CAN line as the frame
// 46 xx aa xx | xx C6 C5 C4 C3 C2 C1 xx, C1 being the most significant byte.
namespace CardCode {

const QString Empty = QStringLiteral("000000000000");

bool IsCode(const QString &text);

// How long the CAN line is watched for a card: `passes` drains of the adapter, `pauseMs` apart.
struct LineWatch {
    int passes = 5;
    int pauseMs = 1000;
};
// The watch the key editor keeps to; tests shorten its pause.
LineWatch &Watch();

// The code a card frame carries; none for another frame, or a frame 46 too short to carry one.
std::optional<QString> FromFrame(const TPaket &frame);

// The code of the first card frame the connected adapter receives within the watch, which
// lasts (passes - 1) pauses by the clock; the exchange log is cleared after every look. None
// when no card came. Blocks meanwhile.
std::optional<QString> FromLine();

} // namespace CardCode
