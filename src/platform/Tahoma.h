#pragma once

#include <QFont>

// The windows were laid out for Tahoma: their captions, columns and panels are sized for it.
// Debian's fonts-wine holds a Tahoma of its own (regular and bold, Cyrillic included) that
// fontconfig does not list; loading its files makes "Tahoma" name that face in this program.
// Where the files are missing, the system's substitute stands in as before.
namespace Tahoma {

// Loads both faces, once per run, after the application object exists; true when "Tahoma"
// then names a face of that family.
bool load();

// Tahoma at a size in points.
QFont font(int points, bool bold = false);
// Tahoma at a size in pixels, as the windows laid out in pixels have it.
QFont pixelFont(int pixels, bool bold = false);

} // namespace Tahoma
