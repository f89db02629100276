#pragma once

#include <QString>
#include <QTemporaryDir>

// A program folder of the test's own, with the adapter library built beside the program
// linked in: the program's settings file lands here, never beside another test's.
class ProgramFolder {
public:
    ProgramFolder();

    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};
