#pragma once

#include <QString>

// Where the link writes one row per frame sent or received: the CAN exchange monitor.
class PaketRowSink {
public:
    virtual ~PaketRowSink();
    virtual void AddPaketRow(const QString &time, const QString &id, const QString &data, const QString &action) = 0;
};
