#pragma once

class TMainForm;

// Puts a copy of the shown key list into the window's key buffer, the keys a read asks for:
// of the last key page when there are several. Without a key page the buffer keeps its list.
void BufferShownKeys(TMainForm &form);
