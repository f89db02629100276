#pragma once

#include <QString>
#include <QTemporaryDir>

// A program folder of the test's own, with an adapter library's DLL folder linked in (the one
// built beside the program unless another is named): the program's settings file lands here,
// never beside another test's.
class ProgramFolder {
public:
    explicit ProgramFolder(const QString &dllFolder = QStringLiteral(TORNEL_BIN_DIR "/DLL"));

    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};
