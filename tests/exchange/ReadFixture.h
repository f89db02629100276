#pragma once

// The program's windows over a simulated CAN line, for reading devices end to end: a working
// folder with the sample catalogue, the adapter library pointed at the simulator's bus, and a
// user who picks the device in the selection window.

#include "app/LoadingForm.h"
#include "app/Settings.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/SelectDeviceForm.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "link/UsbCan.h"
#include "support/DevSim.h"
#include "support/ModalAnswerer.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

class ReadFixture {
public:
    ProgramFolder folder;
    std::unique_ptr<DevSim> sim;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TConfigForm> catalogueWindow;
    std::unique_ptr<TLoadingForm> progress;
    ModalAnswerer answerer;

    // Plays the sample catalogue's devices with the simulator's arguments; `catalogueText`
    // replaces the sample catalogue when given.
    explicit ReadFixture(const QStringList &simArguments, const QByteArray &catalogueText = {})
    {
        const QString catalogue = folder.filePath(QStringLiteral("devices.xml"));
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

    ~ReadFixture()
    {
        LoadingForm = nullptr;
        progress.reset();
        catalogueWindow.reset();
        form.reset();
    }

    // Queues the user's choice in the selection window: the device found at `address`.
    void chooseDevice(int address)
    {
        answerer.handle([address](QWidget *window) {
            auto *selection = qobject_cast<TSelectDeviceForm *>(window);
            auto *poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, window, [selection, address] {
                const TreeNodes &entries = *selection->tvDevice->Items();
                for (int i = 0; i < entries.topCount(); ++i)
                    if (TSelectDeviceForm::EntryAddress(entries.top(i)->text) == address) {
                        selection->tvDevice->setSelected(entries.top(i));
                        selection->btnSelect->click();
                        return;
                    }
            });
            poll->start(20);
        });
    }

    // Runs the Read command for the device at `address` and waits until its pages are built;
    // `afterChoice` queues the answers to the windows that follow the choice.
    bool read(int address, const std::function<void()> &afterChoice = {})
    {
        chooseDevice(address);
        if (afterChoice)
            afterChoice();
        form->actRead->trigger();
        return QTest::qWaitFor([this] { return readDone(); }, 30000);
    }

    bool readDone() const
    {
        return form->Timer1->interval() == 0 && form->PageControl->count() > 0 && form->CurrentDevice;
    }

    QWidget *control(const QString &prefix, int pageIndex) const
    {
        return qobject_cast<QWidget *>(form->FindControlByName(
            prefix + QString::number(form->PageNumbers.value(pageIndex)), form->PageControl, 3));
    }

    ParameterGrid *grid(int pageIndex) const { return qobject_cast<ParameterGrid *>(control("lvQ", pageIndex)); }

    // A cell as the user sees it, "?" in front when it was not read.
    QString cell(int pageIndex, int row, int column) const
    {
        const ParameterGrid *g = grid(pageIndex);
        if (!g)
            return QStringLiteral("no grid");
        return (g->IsNotRead(row, column) ? QStringLiteral("?") : QString()) + g->CellText(row, column);
    }

    QStringList keyTexts(int pageIndex) const
    {
        QStringList texts;
        if (auto *keys = qobject_cast<RecordTreeView *>(control("tvKey", pageIndex)))
            for (int i = 0; i < keys->Items()->topCount(); ++i)
                texts.append(keys->Items()->top(i)->text);
        return texts;
    }

    const CKey *key(int pageIndex, int index) const
    {
        auto *keys = qobject_cast<RecordTreeView *>(control("tvKey", pageIndex));
        return keys && index < keys->Items()->topCount() ? keys->Items()->top(index)->record<CKey>() : nullptr;
    }

    bool command(const QString &line) { return sim->command(line).startsWith(QStringLiteral("ok")); }
};
