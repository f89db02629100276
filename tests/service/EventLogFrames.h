#pragma once

// Reply frames for the event-log readers' tests: written as text, or as the simulator's panels
// give them.

#include "devsim/EventLogRecords.h"
#include "link/Paket.h"

#include <QByteArray>
#include <QString>
#include <cstring>

// "EEFF041C", "0004000701518000": a logged frame whose length is that of the data given.
inline TPaket paket(const char *textId, const char *data)
{
    TPaket frame;
    const QByteArray id = QByteArray::fromHex(textId);
    const QByteArray bytes = QByteArray::fromHex(data);
    std::memcpy(frame.Id.data(), id.constData(), std::min<qsizetype>(id.size(), 4));
    std::memcpy(frame.Data.data(), bytes.constData(), std::min<qsizetype>(bytes.size(), 8));
    frame.Len = uint8_t(std::min<qsizetype>(bytes.size(), 8));
    return frame;
}

inline TPaket paket(const EventLogRecords::Reply &reply)
{
    TPaket frame;
    frame.Id = reply.id;
    frame.Data = reply.data;
    frame.Len = 8;
    return frame;
}
