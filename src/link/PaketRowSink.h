#pragma once

#include <QString>

struct PaketRow;

// Where the link writes one row per frame sent or received: the CAN exchange monitor.
class PaketRowSink {
public:
    virtual ~PaketRowSink();
    virtual void AddPaketRow(const QString &time, const QString &id, const QString &data, const QString &action) = 0;
    // The link's entry: one frame's row in compact form, or a lost-frames row. `written` is a
    // sent frame's text as the caller wrote it (its row shows that), null otherwise. A sink that
    // keeps no compact rows gets the row's four texts; those of a lost-frames row are its time,
    // no identifier, the count's text as its data, and its action.
    virtual void AddFrameRow(const PaketRow &row, const QString &written);
};
