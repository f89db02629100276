#pragma once

// The program's windows over a simulated CAN line, for tests that work with devices end to end:
// a program folder of the test's own (a ProgramFolder, or a RefusingAdapter whose adapter
// library can be told to refuse frames) with the sample catalogue, the simulator playing its
// devices on a bus of its own, the main window with its catalogue and progress windows, and a
// user who answers the windows that open.

#include "app/LoadingForm.h"
#include "app/Settings.h"
#include "catalogue/ConfigForm.h"
#include "editor/MainForm.h"
#include "support/DevSim.h"
#include "support/ModalAnswerer.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <memory>

template <class Folder> class ProgramOnLine {
public:
    Folder folder;
    std::unique_ptr<DevSim> sim;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TConfigForm> catalogueWindow;
    std::unique_ptr<TLoadingForm> progress;
    ModalAnswerer answerer;

    // Plays the sample catalogue's devices with the simulator's arguments; `catalogueText`
    // replaces the sample catalogue when given.
    explicit ProgramOnLine(const QStringList &simArguments, const QByteArray &catalogueText = {})
    {
        const QString catalogue = cataloguePath();
        if (catalogueText.isEmpty()) {
            QFile::copy(QStringLiteral(TORNEL_SOURCE_DIR "/resources/catalogue/devices.xml"), catalogue);
            QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            QFile file(catalogue);
            if (file.open(QIODevice::WriteOnly))
                file.write(catalogueText);
        }
        QDir::setCurrent(folder.path());
        sim = std::make_unique<DevSim>(QStringList{QStringLiteral("--catalogue"), catalogue} + simArguments);
        form = std::make_unique<TMainForm>();
        catalogueWindow = std::make_unique<TConfigForm>(form.get());
        progress = std::make_unique<TLoadingForm>(form.get());
        LoadingForm = progress.get();
        // Ten ticks of the read timer are plenty for a simulator on the same machine.
        Usb_TotalPaket = 10;
    }

    ~ProgramOnLine()
    {
        LoadingForm = nullptr;
        progress.reset();
        catalogueWindow.reset();
        form.reset();
    }

    QString cataloguePath() const { return folder.filePath(QStringLiteral("devices.xml")); }

    bool command(const QString &line) { return sim->command(line).startsWith(QStringLiteral("ok")); }

    // A read has built the pages of the device it shows and collects no more.
    bool readDone() const
    {
        return form->Timer1->interval() == 0 && form->PageControl->count() > 0 && form->CurrentDevice;
    }

    // The texts of the message boxes shown so far.
    QStringList messages() const
    {
        QStringList texts;
        for (const ModalAnswerer::Window &window : answerer.windows())
            if (window.className == QLatin1String("TMessageDialogForm"))
                texts << window.text;
        return texts;
    }
};
