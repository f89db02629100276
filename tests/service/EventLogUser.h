#pragma once

// A user of the event-log readers, as the modal windows meet one: the save dialog answered with
// a typed name, and a reader window set up, read to its end, saved and closed.

#include "platform/SpinEdit.h"
#include "service/EventLogWindow.h"
#include "support/ModalAnswerer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

// Answers the next save dialog with `name` typed into its name box in `folder`, as the dialog's
// Save button takes it; `proposed` gets the name the dialog offered.
inline void answerSaveDialog(ModalAnswerer &answerer, const QString &folder, const QString &name,
                             QString *proposed = nullptr)
{
    answerer.handle([folder, name, proposed](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        if (!dialog) {
            window->close();
            return;
        }
        if (proposed)
            *proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->setDirectory(folder);
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
        static_cast<QDialog *>(dialog)->accept();
    });
}

// Answers the next reader window: `setUp` prepares it, the read runs at a pause of 1 ms to its
// end, the grid is saved as `fileName` in `folder`, and the window is closed. `reader` points at
// the window while it lives.
inline void useReader(ModalAnswerer &answerer, QPointer<EventLogWindow> &reader, const QString &folder,
                      const QString &fileName, const std::function<void(EventLogWindow *)> &setUp)
{
    answerer.handle([&answerer, &reader, folder, fileName, setUp](QWidget *window) {
        reader = qobject_cast<EventLogWindow *>(window);
        if (!reader) {
            window->close();
            return;
        }
        setUp(reader);
        reader->CSpinEdit_Pause->setValue(1);
        reader->SpeedButton_Load->click();
        auto *poll = new QTimer(window);
        QObject::connect(poll, &QTimer::timeout, window, [&answerer, &reader, poll, folder, fileName] {
            if (reader->SpeedButton_Load->isChecked())
                return;
            poll->stop();
            answerSaveDialog(answerer, folder, fileName);
            reader->sbSaveAddrMod->click();
            reader->btnClose->click();
        });
        poll->start(20);
    });
}
