#pragma once

#include "export/WordDocument.h"

class TMainForm;

namespace WordExport {

// At most this many value columns go into one Word table; a wider parameter table is split.
constexpr int ColumnsPerTable = 20;

// The configuration the main window shows, as a document: the title, then for each table of
// the shown device in catalogue order the tables of its parameter grid, its key list or its
// password list, read from the page controls, never from the catalogue defaults. Pages that
// do not exist or hold nothing are left out. A key or password covering more loops than the
// first of its list raises PlatformError: its flags would have no column.
Document ShownConfiguration(const TMainForm &form);

} // namespace WordExport
