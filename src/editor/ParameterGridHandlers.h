#pragma once

class ParameterGrid;
class TMainForm;

// Binds a parameter grid of page `pageNumber` and its four cell editors to the main window's
// grid handlers.
void BindGridHandlers(TMainForm &form, ParameterGrid *grid, int pageNumber);
