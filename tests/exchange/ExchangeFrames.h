#pragma once

#include "link/Paket.h"

#include <QByteArray>

// Frames of the exchange log written the way the tests read them: text id and data in hex.
inline TPaket paket(const char *id, const char *data)
{
    TPaket frame;
    const QByteArray idBytes = QByteArray::fromHex(id);
    const QByteArray dataBytes = QByteArray::fromHex(data);
    for (int i = 0; i < 4; ++i)
        frame.Id[std::size_t(i)] = uint8_t(idBytes.at(i));
    frame.Len = uint8_t(std::min<qsizetype>(dataBytes.size(), 8));
    for (int i = 0; i < frame.Len; ++i)
        frame.Data[std::size_t(i)] = uint8_t(dataBytes.at(i));
    return frame;
}
