#pragma once

// The program over a simulated CAN line, for reading devices end to end: the user picks the
// device in the selection window, and the pages the read builds are looked at.

#include "catalogue/RecordTreeView.h"
#include "catalogue/SelectDeviceForm.h"
#include "editor/ParameterGrid.h"
#include "link/UsbCan.h"
#include "support/FileChoice.h"
#include "support/FileContent.h"
#include "support/ProgramFolder.h"
#include "support/ProgramOnLine.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The pages a read of Торнел-А in the sample catalogue builds, in their order.
constexpr int General = 0;
constexpr int Loops = 1;
constexpr int Outputs = 2;
constexpr int Keys = 3;
constexpr int Passwords = 4;

class ReadFixture : public ProgramOnLine<ProgramFolder> {
public:
    // Plays the sample catalogue's devices with the simulator's arguments; `catalogueText`
    // replaces the sample catalogue when given.
    explicit ReadFixture(const QStringList &simArguments, const QByteArray &catalogueText = {})
        : ProgramOnLine(simArguments, catalogueText)
    {
    }

    // Queues the user's choice in the selection window: the device found at `address`;
    // `onChoice` runs just before the choice is confirmed.
    void chooseDevice(int address, const std::function<void()> &onChoice = {})
    {
        answerer.handle([address, onChoice](QWidget *window) {
            auto *selection = qobject_cast<TSelectDeviceForm *>(window);
            auto *poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, window, [selection, poll, address, onChoice] {
                const TreeNodes &entries = *selection->tvDevice->Items();
                for (int i = 0; i < entries.topCount(); ++i)
                    if (TSelectDeviceForm::EntryAddress(entries.top(i)->text) == address) {
                        // The window lives on while the read runs: it chooses once.
                        poll->stop();
                        selection->tvDevice->setSelected(entries.top(i));
                        if (onChoice)
                            onChoice();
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

    // Runs Write and closes its selection window as it opens: the entry it offered.
    QString offeredByWrite()
    {
        QString offered;
        answerer.handle([&offered](QWidget *window) {
            const auto *selection = qobject_cast<TSelectDeviceForm *>(window);
            const TreeNode *entry = selection ? selection->tvDevice->Items()->firstTop() : nullptr;
            offered = entry ? entry->text : QString();
            window->close();
        });
        form->actWrite->trigger();
        return offered;
    }

    // Saves the shown configuration: the device address the file gives.
    QByteArray savedAddress()
    {
        const QString file = folder.filePath(QStringLiteral("saved.DEV"));
        answerer.handle(ChooseFile(file));
        form->actSaveFile->trigger();
        const QByteArray content = FileContent::read(file);
        const QByteArray attribute = "device_addr=\"";
        const qsizetype start = content.indexOf(attribute);
        if (start < 0)
            return {};
        const qsizetype value = start + attribute.size();
        return content.mid(value, content.indexOf('"', value) - value);
    }

    // The configuration write frames (01 .. and 02 ..) the simulator has seen.
    int writeFramesSeen()
    {
        sim->command(QStringLiteral("count")); // brings the frames reported so far
        int count = 0;
        for (const DevSim::Frame &frame : sim->received())
            count += frame.id >> 21 == 0x01 || frame.id >> 21 == 0x02;
        return count;
    }

    // The simulator's answer to a command, without its "ok ".
    QString simAnswer(const QString &line) { return sim->command(line).mid(3); }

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
};
