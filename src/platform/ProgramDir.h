#pragma once

#include <QString>

// The program's own folder: the home of Tornel.ini and of the DLL folder. It is not the
// working directory, which is the home of the catalogue.
namespace ProgramDir {

QString path();

// Tests run many programs from one build folder; each points its own files elsewhere.
void setPath(const QString &folder);

} // namespace ProgramDir
