#pragma once

#include "link/Paket.h"

#include <array>
#include <cstdint>

// The byte pattern a reply is waited for by: one filter per byte b0 b1 b2 b3 d0 .. d7. A
// filter of 0 to 255 must equal its byte, a negative one takes any byte, one above 255 never
// matches. A data byte past the frame's length was not sent, so only a negative filter takes
// it. A pattern of twelve negative filters matches nothing. A frame with fewer data bytes than
// the reply must carry matches nothing either.
class ReplyFilter {
public:
    explicit ReplyFilter(const std::array<int16_t, 12> &filters, uint8_t minimumLength = 0);

    bool matches(const TPaket &frame) const;

private:
    std::array<int16_t, 12> filters_;
    bool selective_ = false;
    uint8_t minimumLength_ = 0;
};
