#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class QCanBusFrame;

// A frame as the simulator sees it on the bus.
struct SimFrame {
    uint32_t id = 0;
    QByteArray data;
    bool extended = true;

    QCanBusFrame toCanBusFrame() const;
    static std::optional<SimFrame> fromCanBusFrame(const QCanBusFrame &frame);

    // "10BFE004 FF00": the identifier (8 hexadecimal digits, 3 for a standard frame) and the
    // data bytes, upper case; the identifier alone when there is no data.
    QString toText() const;

    // A frame text as the program writes it: text id b0 b1 b2 b3 and data bytes in
    // hexadecimal, the id packed as the program packs it.
    static std::optional<SimFrame> fromFrameText(const QString &text);
    // An extended frame as a device sends it: the text id b0 b1 b2 b3, b3 cut to its five bits,
    // and the data bytes.
    static SimFrame fromTextId(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, const QByteArray &data);
    // A raw identifier and data bytes, both hexadecimal.
    static std::optional<SimFrame> fromRaw(const QString &id, const QString &data, bool extended);

    // The text id's bytes of an extended frame, the way devices read them.
    uint8_t b0() const { return uint8_t(id >> 21); }
    uint8_t b1() const { return uint8_t(id >> 13); }
    uint8_t b2() const { return uint8_t(id >> 5); }
    uint8_t b3() const { return uint8_t(id & 0x1F); }
};
