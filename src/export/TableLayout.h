#pragma once

#include "export/WordDocument.h"

#include <vector>

namespace WordExport {

// Left and right cell margins, in twentieths of a point (twips).
constexpr int CellMargin = 108;

// The width of a text set in Tahoma 10 pt, in twips, as wide as the office suites at hand may
// set it (Word in Tahoma, a free suite maybe in its stand-in).
int TextWidth(QStringView text);

// One table on paper: the columns of a document's table that it shows, in order, and the
// width of each in twips.
struct TablePiece {
    std::vector<int> columns;
    std::vector<int> widths;
};

// How a table goes onto a page `usableWidth` twips wide. The widths are fixed, so every office
// suite lays the table out alike. Each column gets at least its longest word beside the cell
// margins, so numbers, codes, passwords and words never break, and a column kept on one line
// its longest text; only what is wider than a third of the page may break, so the names of the
// rows always leave room for values. What the page has
// beyond that goes to the columns whose texts wrap, in proportion to what they lack for one
// line. Where the columns cannot all have their longest word, the table is split: each piece
// repeats the columns that name the rows and takes as many of the others, in order, as fit.
// It is cut between the table's groups of columns, a group sharing a piece with the one before
// only whole; a group too wide for a piece of its own is spread evenly over as few as it needs.
std::vector<TablePiece> LayOut(const Table &table, int usableWidth);

} // namespace WordExport
