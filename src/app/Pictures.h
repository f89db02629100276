#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Every picture the program shows, compiled in as resources under ":/pictures". The paths are
// fixed, so a window layout may name a picture directly:
//
//   :/pictures/dialog/warning.jpg, error.jpg, information.jpg, confirmation.jpg
//                                      the message box's kinds, 64 x 64
//   :/pictures/about.jpg               the About window, 350 x 300
//   :/pictures/menu/<i>.png            image list ilMenu, 16 x 16, i = 0 .. MenuImageCount - 1
//   :/pictures/toolbar/normal/<i>.png  image list ilToolBar, 32 x 32, i = 0 .. ToolBarImageCount - 1
//   :/pictures/toolbar/hot/<i>.png     image list ilToolBarHot (under the mouse), 32 x 32
//   :/pictures/toolbar/disabled/<i>.png image list ilToolBarDis (disabled), 32 x 32
//   :/pictures/tree/<i>.png            image list ilConfig of the catalogue trees, 24 x 24,
//                                      i = 0 .. TreeImageCount - 1
//   :/pictures/buttons/<name>.png      glyphs of buttons with pictures, 16 x 16 (ButtonGlyph)
//   :/pictures/app/<size>.png          the program's emblem, 16, 32, 48 and 64 pixels
//
// An index outside a list gives an empty icon or pixmap, as an image list draws nothing then.
namespace Pictures {

// ilMenu: menus, page tabs, key and password trees.
enum MenuImage {
    menuNew = 0,
    menuOpen = 1,
    menuSave = 2,
    menuRead = 3,
    menuWrite = 4,
    menuManual = 5,
    menuKey = 6,      // key page tab and every key node
    menuTable = 7,    // parameter page tab
    menuPassword = 8, // password page tab and every password node
    menuSettings = 9,
    menuCanMonitor = 10,
    menuService = 11,
    menuWord = 12,
    menuExcel = 13,
    menuAbout = 14,
    MenuImageCount = 15
};

// ilToolBar, ilToolBarHot and ilToolBarDis: the main tool bar and the key and password pages'
// tool bars share one list.
enum ToolBarImage {
    toolNew = 0,
    toolOpen = 1,
    toolSave = 2,
    toolRead = 3,
    toolWrite = 4,
    toolManual = 5,
    toolKeyAdd = 6,
    toolKeyRemove = 7,
    toolSettings = 8,
    toolCanMonitor = 9,
    toolMasterKeyAdd = 10,
    toolService = 11,
    toolKeyRead = 12,  // read one key from the device
    toolKeyWrite = 13, // write one key into the device
    toolWord = 14,
    ToolBarImageCount = 15
};

// ilConfig: one image per kind of catalogue tree node.
enum TreeImage {
    treeDevice = 0,
    treeTable = 1,
    treeParameter = 2,
    treeItem = 3,
    treeKeyTable = 4,
    treePasswordTable = 5,
    treeKey = 6,
    treeLoopFlag = 7,
    treePassword = 8,
    TreeImageCount = 9
};

enum class ButtonGlyph {
    OK,
    Cancel,
    Yes,
    No,
    Apply,
    Select,
    ReadCode, // ilButtons image 0: read a card's (fob's) code from the device
    Close,
    Search
};

QIcon menuIcon(int index);

// One icon for a tool button: the normal picture, the hot one in QIcon::Active mode (shown
// under the mouse by auto-raised tool buttons) and the grey one in QIcon::Disabled mode.
QIcon toolBarIcon(int index);
QIcon toolBarHotIcon(int index);
QIcon toolBarDisabledIcon(int index);

QIcon treeIcon(int index);
QIcon buttonIcon(ButtonGlyph glyph);

// The picture of a message box kind (0 warning, 1 error, 2 information, 3 confirmation).
QPixmap dialogPicture(int kind);
QString dialogPicturePath(int kind);

QPixmap aboutPicture();
QIcon programIcon();

} // namespace Pictures
