#pragma once

#include "export/WordDocument.h"

#include <vector>

namespace WordExport {

// Left and right cell margins, in twentieths of a point (twips).
constexpr int CellMargin = 108;

// The width of a text set in Tahoma 10 pt, in twips, as wide as the office suites at hand may
// set it (Word in Tahoma, a free suite maybe in its stand-in).
int TextWidth(QStringView text);

// The width of each column, in twips, fixed so the table is laid out the same by every
// office suite: its widest text on one line plus the cell margins. A table wider than
// `usableWidth` is narrowed to it as an office suite's auto-fit would: texts wrap between
// words first; only where even the longest words cannot fit are the widest columns cut,
// so numbers and flags stay whole; and where nothing else helps, all are scaled alike.
std::vector<int> ColumnWidths(const Table &table, int usableWidth);

} // namespace WordExport
