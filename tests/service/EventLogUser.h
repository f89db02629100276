#pragma once

// A user of the event-log readers, as the modal windows meet one: a reader window set up, read to
// its end, saved under a name typed into the save dialog, and closed.

#include "platform/SpinEdit.h"
#include "service/EventLogWindow.h"
#include "support/FileChoice.h"
#include "support/ModalAnswerer.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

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
            answerer.handle(ChooseFile(QDir(folder).filePath(fileName)));
            reader->sbSaveAddrMod->click();
            reader->btnClose->click();
        });
        poll->start(20);
    });
}
