/*
 * Maps the picture enums and image-list indices onto the fixed resource paths. An index outside
 * its list gives an empty icon or pixmap instead of a path to a file that is not there.
 */
#include "app/Pictures.h"

#include <iterator>

namespace Pictures {

namespace {

QIcon listIcon(const QString &list, int index, int count)
{
    // Example: menuIcon(3) loads ":/pictures/menu/3.png", while menuIcon(15) fails this check
    // against MenuImageCount and gives an empty icon.
    if (index < 0 || index >= count)
        return QIcon();
    return QIcon(QStringLiteral(":/pictures/%1/%2.png").arg(list).arg(index));
}

} // namespace

QIcon menuIcon(int index)
{
    return listIcon(QStringLiteral("menu"), index, MenuImageCount);
}

QIcon toolBarIcon(int index)
{
    QIcon icon = listIcon(QStringLiteral("toolbar/normal"), index, ToolBarImageCount);
    // An empty icon comes only from the range check, and then no hot or disabled picture is added.
    if (icon.isNull())
        return icon;
    const QString picture = QStringLiteral("%1.png").arg(index);
    icon.addFile(QStringLiteral(":/pictures/toolbar/hot/") + picture, QSize(), QIcon::Active);
    icon.addFile(QStringLiteral(":/pictures/toolbar/disabled/") + picture, QSize(), QIcon::Disabled);
    return icon;
}

QIcon toolBarHotIcon(int index)
{
    return listIcon(QStringLiteral("toolbar/hot"), index, ToolBarImageCount);
}

QIcon toolBarDisabledIcon(int index)
{
    return listIcon(QStringLiteral("toolbar/disabled"), index, ToolBarImageCount);
}

QIcon treeIcon(int index)
{
    return listIcon(QStringLiteral("tree"), index, TreeImageCount);
}

QIcon buttonIcon(ButtonGlyph glyph)
{
    // The names are listed in ButtonGlyph's order, because the glyph's value indexes this array; a
    // new glyph needs its name at the same position.
    static const char *const Names[] = {"ok", "cancel", "yes", "no", "apply", "select", "readcode", "close", "search"};
    return QIcon(QStringLiteral(":/pictures/buttons/%1.png").arg(QLatin1String(Names[int(glyph)])));
}

QString dialogPicturePath(int kind)
{
    // The names follow TDialogKind's order, 0 warning to 3 confirmation; an empty path makes
    // dialogPicture return a null pixmap.
    static const char *const Names[] = {"warning", "error", "information", "confirmation"};
    if (kind < 0 || kind >= int(std::size(Names)))
        return QString();
    return QStringLiteral(":/pictures/dialog/%1.jpg").arg(QLatin1String(Names[kind]));
}

QPixmap dialogPicture(int kind)
{
    const QString path = dialogPicturePath(kind);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QPixmap aboutPicture()
{
    return QPixmap(QStringLiteral(":/pictures/about.jpg"));
}

QIcon programIcon()
{
    QIcon icon;
    // Each size is added as its own file, so QIcon can pick the closest one for each place the
    // emblem is drawn.
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/pictures/app/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace Pictures
