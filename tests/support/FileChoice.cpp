/*
 * Builds a ModalAnswerer callback that drives a QFileDialog like a user: it can record the name
 * the dialog offers, moves to the target's folder, types the file name into the dialog's name
 * field and accepts.
 */
#include "support/FileChoice.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

std::function<void(QWidget *)> ChooseFile(const QString &path, QString *preset)
{
    return [path, preset](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        QVERIFY(dialog);
        // Read before the directory changes, so `preset` gets the name the dialog proposed on
        // opening.
        if (preset)
            *preset = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->setDirectory(QFileInfo(path).path());
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QFileInfo(path).fileName());
        static_cast<QDialog *>(dialog)->accept(); // the file dialog checks the name as on OK
    };
}
