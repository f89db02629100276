/*
 * Gives the folder set by setPath, or the application's folder while none is set; setting an empty
 * folder brings that back.
 */
#include "platform/ProgramDir.h"

#include <QCoreApplication>

namespace ProgramDir {

namespace {
QString &overridden()
{
    static QString folder;
    return folder;
}
} // namespace

QString path()
{
    return overridden().isEmpty() ? QCoreApplication::applicationDirPath() : overridden();
}

void setPath(const QString &folder)
{
    overridden() = folder;
}

} // namespace ProgramDir
