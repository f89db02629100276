#pragma once

#include <QString>

struct PaketRow;

// Where the link writes one row per frame sent or received: the CAN exchange monitor.
class PaketRowSink {
public:
    virtual ~PaketRowSink();
    virtual void AddPaketRow(const QString &time, const QString &id, const QString &data, const QString &action) = 0;
    // The link's entry: one frame's row in compact form. `written` is a sent frame's text as
    // the caller wrote it (its row shows that), null for a received frame. A sink that keeps
    // no compact rows gets the row's four texts.
    virtual void AddFrameRow(const PaketRow &row, const QString &written);
};
