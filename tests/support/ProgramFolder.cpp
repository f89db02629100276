#include "support/ProgramFolder.h"

#include "platform/ProgramDir.h"

#include <QFile>

ProgramFolder::ProgramFolder()
{
    QFile::link(QStringLiteral(TORNEL_BIN_DIR "/DLL"), dir_.filePath(QStringLiteral("DLL")));
    ProgramDir::setPath(dir_.path());
}
