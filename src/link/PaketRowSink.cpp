#include "link/PaketRowSink.h"

#include "link/PaketRow.h"

PaketRowSink::~PaketRowSink() = default;

void PaketRowSink::AddFrameRow(const PaketRow &row, const QString &written)
{
    const bool asWritten = !written.isNull();
    AddPaketRow(row.cellText(PaketRow::TimeColumn), asWritten ? written.left(8) : row.cellText(PaketRow::IdColumn),
                asWritten ? written.mid(8) : row.cellText(PaketRow::DataColumn), row.cellText(PaketRow::ActionColumn));
}
