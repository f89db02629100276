/*
 * Default AddFrameRow: turns a compact row into the four texts for sinks that keep no compact
 * rows, preferring the caller's written text for a sent frame.
 */
#include "link/PaketRowSink.h"

#include "link/PaketRow.h"

PaketRowSink::~PaketRowSink() = default;

void PaketRowSink::AddFrameRow(const PaketRow &row, const QString &written)
{
    const QString time = row.cellText(PaketRow::TimeColumn);
    const QString action = row.cellText(PaketRow::ActionColumn);
    if (row.kind == PaketRow::Lost) {
        AddPaketRow(time, QString(), row.cellText(PaketRow::IdColumn), action);
        return;
    }
    const bool asWritten = !written.isNull();
    // The written text's first eight characters become the id and the rest the data.
    AddPaketRow(time, asWritten ? written.left(8) : row.cellText(PaketRow::IdColumn),
                asWritten ? written.mid(8) : row.cellText(PaketRow::DataColumn), action);
}
