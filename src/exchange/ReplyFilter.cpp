/*
 * Matches a frame against twelve byte filters, Id bytes first by index, then data bytes, which
 * must lie within the frame's length. A pattern without any non-negative filter is marked
 * non-selective at construction and never matches.
 */
#include "exchange/ReplyFilter.h"

#include <algorithm>

ReplyFilter::ReplyFilter(const std::array<int16_t, 12> &filters, uint8_t minimumLength)
    : filters_(filters), selective_(std::any_of(filters.begin(), filters.end(), [](int16_t f) { return f >= 0; })),
      minimumLength_(minimumLength)
{
}

bool ReplyFilter::matches(const TPaket &frame) const
{
    if (!selective_ || frame.Len < minimumLength_)
        return false;
    for (std::size_t i = 0; i < filters_.size(); ++i) {
        const int16_t filter = filters_[i];
        if (filter < 0)
            continue;
        if (i < frame.Id.size()) {
            if (frame.Id[i] != filter)
                return false;
            continue;
        }
        const std::size_t data = i - frame.Id.size();
        if (data >= frame.Len || frame.Data[data] != filter)
            return false;
    }
    return true;
}
