#include "platform/Tahoma.h"

#include <QFontDatabase>
#include <QStringList>

namespace Tahoma {

namespace {

const QStringList FaceFiles = {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                               QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")};

} // namespace

bool load()
{
    static const bool loaded = [] {
        for (const QString &file : FaceFiles)
            QFontDatabase::addApplicationFont(file);
        return QFontDatabase::families().contains(QStringLiteral("Tahoma"));
    }();
    return loaded;
}

QFont font(int points, bool bold)
{
    QFont made(QStringLiteral("Tahoma"));
    made.setPointSize(points);
    made.setBold(bold);
    return made;
}

QFont pixelFont(int pixels, bool bold)
{
    QFont made(QStringLiteral("Tahoma"));
    made.setPixelSize(pixels);
    made.setBold(bold);
    return made;
}

} // namespace Tahoma
