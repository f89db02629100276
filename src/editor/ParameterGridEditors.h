#pragma once

class ParameterGrid;

// The four cell editors of a parameter grid, made hidden on the grid and owned by it, named
// by their prefix and the page number: the text editor edit<N> (a line edit), the list editor
// cb<N> (a drop-down list), the numeric editor medit<N> (a line edit taking digits) and its
// up-down button ud<N> (a SpinButton). The grid's handlers place and show them over a cell.
namespace ParameterGridEditors {

void create(ParameterGrid *grid, int pageNumber);

} // namespace ParameterGridEditors
