#pragma once

#include "link/Paket.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// One frame's row of the exchange monitor, held compactly: the texts are made from it only
// when a cell is shown or saved. A lost-frames row is no frame: it holds the count of frames
// the adapter lost (in the data bytes) and shows it where a frame shows its identifier, with no
// identifier and no data bytes.
struct PaketRow {
    enum Kind : uint8_t { Sent, Failed, Received, Lost };
    enum Column { NumberColumn, TimeColumn, IdColumn, DataColumn, ActionColumn, ColumnCount };

    uint32_t time = 0; // seconds since midnight
    TextId id{};
    std::array<uint8_t, 8> data{};
    uint8_t length = 0; // data bytes the row shows: all eight of a received frame
    Kind kind = Received;

    // The seconds since midnight now; read from the clock once a second at most, as a drain
    // writes many rows within one.
    static uint32_t now();
    // The row telling that the adapter lost `count` frames.
    static PaketRow lost(uint32_t time, uint32_t count);
    uint32_t lostCount() const;

    // The texts of the time, id, data and action cells: "hh:mm:ss", 8 and 2 per data byte
    // upper-case hexadecimal digits, "  (Отправлен)", "  (Ошибка)" or "  (Получен)". A
    // lost-frames row: "Потеряно кадров: N" for the id, no data, "  (Переполнен буфер приёма
    // адаптера)".
    QString cellText(int column) const;
    // The same text appended as Windows-1251 bytes.
    void appendCell(QByteArray &out, int column) const;

    // The frame text the row stands for, as the program writes it: id digits, then data digits.
    QString frameText() const;
};
