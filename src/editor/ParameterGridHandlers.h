#pragma once

class ParameterGrid;
class TMainForm;

// Binds a parameter grid to the main window's grid handlers; its cell editors are made and
// bound when the user first edits one of its cells.
void BindGridHandlers(TMainForm &form, ParameterGrid *grid);
