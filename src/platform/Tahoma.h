#pragma once

#include <QFont>

// The windows were laid out for Tahoma 8 pt, the message box and the About window for MS Sans
// Serif: their captions, columns and panels are sized for them. Debian's fonts-wine holds a
// Tahoma of its own and an MS Sans Serif, Cyrillic included, that fontconfig does not list;
// loading their files makes the two names name those faces in this program. Where the files are
// missing, the system's substitutes stand in.
//
// Bold Tahoma is the regular face thickened: the bold file of fonts-wine carries the regular
// outlines, wider spaced, and draws bold only in its bitmaps for 9 to 16 pixels, which smoothed
// text never uses. With no bold face to find, Qt thickens the regular outlines, at every size.
namespace Tahoma {

// Loads the faces, once per run, after the application object exists, and makes Tahoma 8 pt
// the application's font, so that every control no window gives a font of its own is drawn in
// the face the layouts were made for. True when "Tahoma" then names a face of that family.
bool load();

// Tahoma at a size in points.
QFont font(int points, bool bold = false);
// Tahoma at a size in pixels, as the windows laid out in pixels have it.
QFont pixelFont(int pixels, bool bold = false);

} // namespace Tahoma
