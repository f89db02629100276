/*
 * Sets up the save dialog and turns its answer into the file name to write, asking the replace
 * question itself.
 */
#include "app/TextSaveDialog.h"

#include "app/MessageDialog.h"

#include <QFileDialog>
#include <QFileInfo>

QFileDialog *NewTextSaveDialog(QWidget *owner)
{
    auto *dialog = new QFileDialog(owner);
    dialog->setObjectName(QStringLiteral("SaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("*.txt"));
    // The dialog would ask about the chosen name, but textName may turn that name into another,
    // and AskTextFileName asks about the final one.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

QString AskTextFileName(QFileDialog *dialog, const QString &proposed,
                        const std::function<QString(const QString &)> &textName)
{
    dialog->selectFile(proposed);
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    // No selection gives an empty string here, which the blank-name check below catches in the
    // same way as a name of only spaces.
    const QString chosen = dialog->selectedFiles().value(0);
    if (QFileInfo(chosen).fileName().trimmed().isEmpty()) {
        ShowMessageDialog(QStringLiteral("Имя файла не указано"), dkInformation, dbOK);
        return QString();
    }
    const QString name = textName(chosen);
    // Only Yes replaces a file; No and the close box keep it.
    if (QFileInfo::exists(name) && ShowMessageDialog(QStringLiteral("Заменить файл '") + name + QLatin1Char('\''),
                                                     dkConfirmation, dbYes | dbNo) != drYes)
        return QString();
    return name;
}
