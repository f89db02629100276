#pragma once

// The event logs the simulator's fire-extinguishing panels keep. Every record follows from the
// log's seed and its index, so a test that includes this header knows every reply a panel
// gives. Over any run of consecutive records the codes go round every event code and source
// kind the program tells apart, and codes it does not know.

#include <QByteArray>
#include <QList>
#include <array>
#include <cstdint>

namespace EventLogRecords {

enum class Model { Aspt, AsptA };

// One reply frame: the text id b0 b1 b2 b3 and the eight data bytes.
struct Reply {
    std::array<uint8_t, 4> id{};
    std::array<uint8_t, 8> data{};
};

inline uint64_t mix(uint64_t value)
{
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

inline uint64_t randomOf(uint32_t seed, uint32_t index, uint32_t field)
{
    return mix(uint64_t(seed) << 40 ^ uint64_t(field) << 32 ^ index);
}

// Codes 0..40 have names and sources of their own; the rest are unknown, as signed numbers too.
inline const QList<uint16_t> &asptCodes()
{
    static const QList<uint16_t> codes = [] {
        QList<uint16_t> all;
        for (uint16_t code = 0; code <= 40; ++code)
            all << code;
        all << 41 << 255 << 0x7FFF << 0x8000 << 0xFFFF;
        return all;
    }();
    return codes;
}

// The panel board's codes with texts, code 0 (start, or automatics off by the zone) and two
// without text.
inline const QList<uint8_t> &boardCodes()
{
    static const QList<uint8_t> codes = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x21, 0x22, 0x41,
                                         0x42, 0x43, 0x44, 0x45, 0x49, 0x4A, 0x4D, 0x4E, 0x4F, 0x08, 0xFF};
    return codes;
}

inline void put16(std::array<uint8_t, 8> &data, int at, uint16_t value)
{
    data[at] = uint8_t(value >> 8);
    data[at + 1] = uint8_t(value);
}

inline void put32(std::array<uint8_t, 8> &data, int at, uint32_t value)
{
    put16(data, at, uint16_t(value >> 16));
    put16(data, at + 2, uint16_t(value));
}

// The size reply of a log of `events` records (1 .. 65536).
inline Reply sizeReply(Model model, int busAddress, uint32_t events)
{
    Reply reply;
    const uint16_t last = uint16_t(events - 1);
    if (model == Model::Aspt) {
        reply.id = {0xEE, 0xFF, uint8_t(busAddress), 0x1E};
        put16(reply.data, 0, last);
    } else {
        reply.id = {0xEE, 0x1E, uint8_t(busAddress), 0x00};
        reply.data[0] = uint8_t(last);
        reply.data[1] = uint8_t(last >> 8);
    }
    return reply;
}

// The АСПТ panel's replies to a request of record `index`: 1C (start number, seconds since that
// start), 1B (event code, source index), 1A (event number), in this order.
inline QList<Reply> asptReplies(uint32_t seed, int busAddress, uint16_t index)
{
    const uint8_t b2 = uint8_t(busAddress);
    Reply start{{0xEE, 0xFF, b2, 0x1C}, {}};
    put16(start.data, 0, index);
    put16(start.data, 2, uint16_t(randomOf(seed, index, 1) % 500));
    // Now and then a start long ago: the hours take more than two digits.
    const uint64_t lapse = randomOf(seed, index, 2);
    put32(start.data, 4, index % 11 == 3 ? uint32_t(lapse) : uint32_t(lapse % 200000));
    Reply event{{0xEE, 0xFF, b2, 0x1B}, {}};
    put16(event.data, 0, index);
    const QList<uint16_t> &codes = asptCodes();
    put16(event.data, 2, codes[(index + seed) % codes.size()]);
    put16(event.data, 4, index % 13 == 7 ? 0xFFFF : uint16_t(randomOf(seed, index, 3) % 16));
    Reply number{{0xEE, 0xFF, b2, 0x1A}, {}};
    put16(number.data, 0, index);
    // Event numbers count up from the seed; some stand past 2^31 and read as negative.
    put32(number.data, 2, index % 17 == 5 ? uint32_t(0x80000000u + index) : seed * 1000 + index);
    return {start, event, number};
}

// The АСПТ-А panel's replies to a request of record `index`: 1A (zone and node in b3, event
// code, source type, room) and 1B (date and time), in this order.
inline QList<Reply> asptAReplies(uint32_t seed, int busAddress, uint16_t index)
{
    const uint8_t b2 = uint8_t(busAddress);
    const uint8_t type = uint8_t((index + seed) % 5 == 4 ? 3 : (index + seed) % 5 % 3); // 0, 1, 2, 0, 3
    const QList<uint8_t> &board = boardCodes();
    const uint8_t code = type == 0 ? board[(index / 5 + seed) % board.size()] : uint8_t(randomOf(seed, index, 4));
    // b3 carries zone x 10 + node in five bits.
    const uint8_t place = uint8_t(randomOf(seed, index, 5) % 32);
    Reply event{{0xEE, 0x1A, b2, place}, {}};
    event.data[0] = uint8_t(index);
    event.data[1] = uint8_t(index >> 8);
    event.data[2] = 0x5A;
    event.data[3] = 0xA5;
    event.data[4] = code;
    event.data[5] = type;
    const uint16_t room = index % 19 == 2 ? 0xFFFF : uint16_t(randomOf(seed, index, 6) % 300);
    event.data[6] = uint8_t(room);
    event.data[7] = uint8_t(room >> 8);
    Reply date{{0xEE, 0x1B, b2, 0x00}, {}};
    date.data[0] = uint8_t(index);
    date.data[1] = uint8_t(index >> 8);
    const uint64_t when = randomOf(seed, index, 7);
    date.data[2] = uint8_t(1 + when % 28);
    date.data[3] = uint8_t(1 + when / 28 % 12);
    date.data[4] = uint8_t(when / 336 % 100);
    date.data[5] = uint8_t(when / 33600 % 24);
    date.data[6] = uint8_t(when / 806400 % 60);
    date.data[7] = uint8_t(when / 48384000 % 60);
    return {event, date};
}

inline QList<Reply> recordReplies(Model model, uint32_t seed, int busAddress, uint16_t index)
{
    return model == Model::Aspt ? asptReplies(seed, busAddress, index) : asptAReplies(seed, busAddress, index);
}

} // namespace EventLogRecords
