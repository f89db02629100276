#pragma once

#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

// Saving a window's contents as a text file: the save dialog and the questions around it.

// The save dialog of a window that exports text: text files only, and no overwrite question of
// its own, the window asks it (AskTextFileName).
QFileDialog *NewTextSaveDialog(QWidget *owner);

// Shows the dialog proposing `proposed` and gives the name to write: the chosen one as
// `textName` makes it a text file's name, an existing file only once the user said Yes to
// replacing it. Empty when the dialog was cancelled, the name left blank ("Имя файла не указано"
// is shown) or the old file kept (No or the close box).
QString AskTextFileName(QFileDialog *dialog, const QString &proposed,
                        const std::function<QString(const QString &)> &textName);
