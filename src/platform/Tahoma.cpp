/*
 * Registers the font files at fixed paths once per run and builds Tahoma fonts by points or by
 * pixels. A missing file is simply not added, and load reports whether the Tahoma family is known
 * afterwards.
 */
#include "platform/Tahoma.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace Tahoma {

namespace {

const QStringList FaceFiles = {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                               QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf")};

constexpr int DefaultPoints = 8;

} // namespace

bool load()
{
    static const bool loaded = [] {
        for (const QString &file : FaceFiles)
            QFontDatabase::addApplicationFont(file);
        return QFontDatabase::families().contains(QStringLiteral("Tahoma"));
    }();
    // The application font is set again on every call, although the files are loaded only once.
    QGuiApplication::setFont(font(DefaultPoints));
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
