/*
 * Builds the value from the masked data bytes, walking from the highest index down so that it
 * comes out big-endian. For example, mask 0x03 with d1 = 0x01 and d0 = 0x2C gives 300.
 */
#include "exchange/ReplyValue.h"

namespace ReplyValue {

std::optional<int32_t> extract(const TPaket &frame, int32_t mask)
{
    uint64_t number = 0;
    bool selected = false;
    for (int i = int(frame.Data.size()) - 1; i >= 0; --i) {
        if (!(mask >> i & 1))
            continue;
        if (i >= frame.Len)
            return std::nullopt;
        number = number << 8 | frame.Data[std::size_t(i)];
        if (number > 0xFFFFFFFFu)
            return std::nullopt;
        selected = true;
    }
    if (!selected)
        return std::nullopt;
    const auto value = int32_t(uint32_t(number));
    if (value == MissingMarker)
        return std::nullopt;
    return value;
}

} // namespace ReplyValue
