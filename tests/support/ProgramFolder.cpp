/*
 * Symlinks the given DLL folder into a fresh temporary directory as DLL and makes that directory
 * the program's folder.
 */
#include "support/ProgramFolder.h"

#include "platform/ProgramDir.h"

#include <QFile>

ProgramFolder::ProgramFolder(const QString &dllFolder)
{
    QFile::link(dllFolder, dir_.filePath(QStringLiteral("DLL")));
    ProgramDir::setPath(dir_.path());
}
