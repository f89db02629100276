#pragma once

#include "link/Paket.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// One frame's row of the exchange monitor, held compactly: the texts are made from it only
// when a cell is shown or saved.
struct PaketRow {
    enum Kind : uint8_t { Sent, Failed, Received };
    enum Column { NumberColumn, TimeColumn, IdColumn, DataColumn, ActionColumn, ColumnCount };

    uint32_t time = 0; // seconds since midnight
    TextId id{};
    std::array<uint8_t, 8> data{};
    uint8_t length = 0; // data bytes the row shows: all eight of a received frame
    Kind kind = Received;

    // The seconds since midnight now; read from the clock once a second at most, as a drain
    // writes many rows within one.
    static uint32_t now();

    // The texts of the time, id, data and action cells: "hh:mm:ss", 8 and 2 per data byte
    // upper-case hexadecimal digits, "  (Отправлен)", "  (Ошибка)" or "  (Получен)".
    QString cellText(int column) const;
    // The same text appended as Windows-1251 bytes.
    void appendCell(QByteArray &out, int column) const;

    // The frame text the row stands for, as the program writes it: id digits, then data digits.
    QString frameText() const;
};
