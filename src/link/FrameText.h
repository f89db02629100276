#pragma once

#include "link/Paket.h"

#include <QString>

// A frame written as text: 8 hexadecimal digits of text id, then 2 per data byte. An odd last
// character is dropped and data past the eighth byte is ignored, as the program has always
// read its frame lists; the row of the exchange monitor still shows the text as written.
struct FrameText {
    QString text; // the text as taken: without an odd last character
    TextId id{};
    std::array<uint8_t, 8> data{};
    int dataCount = 0;

    // Raises ERangeError for a text shorter than 8 characters or a text id whose b3 would
    // spill into the bus address, EConvertError for a character that is no hexadecimal digit.
    static FrameText parse(const QString &text);

    // Two upper-case hexadecimal digits of the value's low byte, as frame texts write a byte.
    static QString hexByte(int value);
};
