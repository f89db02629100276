#pragma once

// The service tools over a simulated CAN line: the program's adapter library can be told to
// refuse frames, the catalogue is loaded and the waits run on a fast clock.

#include "catalogue/DeviceSearch.h"
#include "catalogue/RecordTreeView.h"
#include "link/FrameText.h"
#include "link/UsbCan.h"
#include "platform/Timer.h"
#include "service/ChengeAddresDeviceForm.h"
#include "support/FastClock.h"
#include "support/ProgramOnLine.h"
#include "support/RefusingAdapter.h"

#include <QTest>
#include <memory>

class ServiceFixture : public ProgramOnLine<RefusingAdapter> {
public:
    FastClock clock;

    // Plays the sample catalogue's devices with the simulator's arguments. Waits for a reply
    // run `clockSpeed` times faster than real time.
    explicit ServiceFixture(const QStringList &simArguments, int clockSpeed = 4)
        : ProgramOnLine(simArguments), clock(clockSpeed)
    {
        ConfigForm->LoadXmlToTree(cataloguePath(), ConfigForm->tvConfig);
        AutoIncProgramWaitAns = 1;
    }

    ~ServiceFixture()
    {
        // The adapter library stays loaded for the next test.
        folder.refuse(QString(), QString(), 0);
        UsbCan.Disconnect();
    }

    // A service window, searching on a quick timer once shown.
    std::unique_ptr<TChengeAddresDeviceForm> serviceWindow()
    {
        auto window = std::make_unique<TChengeAddresDeviceForm>(form.get());
        window->TimerFindCanDevices->setInterval(40);
        return window;
    }

    // Shows the window and waits until it lists `count` devices.
    bool openWithDevices(TChengeAddresDeviceForm &window, int count)
    {
        window.show();
        return QTest::qWaitFor([&] { return window.tvDevice->Items()->topCount() >= count; }, 10000);
    }

    // A window showing `count` devices with the one at `address` chosen; none when that fails.
    std::unique_ptr<TChengeAddresDeviceForm> openChoosing(int count, int address)
    {
        auto window = serviceWindow();
        if (!openWithDevices(*window, count) || !choose(*window, address))
            return nullptr;
        return window;
    }

    static QStringList entries(const TChengeAddresDeviceForm &window)
    {
        QStringList texts;
        const TreeNodes &list = *window.tvDevice->Items();
        for (int i = 0; i < list.topCount(); ++i)
            texts << list.top(i)->text;
        return texts;
    }

    // Chooses the listed device at `address`, as a click does; false when none is listed.
    static bool choose(TChengeAddresDeviceForm &window, int address)
    {
        const TreeNodes &list = *window.tvDevice->Items();
        for (int i = 0; i < list.topCount(); ++i)
            if (DeviceSearch::entryAddress(list.top(i)->text) == address) {
                window.tvDevice->setSelected(list.top(i));
                return true;
            }
        return false;
    }

    static DevSim::FramePredicate frameText(const QString &text)
    {
        const FrameText frame = FrameText::parse(text);
        return DevSim::frameIs(RawId::pack(frame.id),
                               QByteArray(reinterpret_cast<const char *>(frame.data.data()), frame.dataCount));
    }

    // Waits until the simulator has seen every frame sent so far; the frames it saw then are
    // all there are.
    QList<DevSim::Frame> framesSeen()
    {
        const QString marker = QStringLiteral("7F7F7F1F");
        UsbCan.Send(marker);
        sim->waitForRx(frameText(marker));
        QList<DevSim::Frame> frames = sim->received();
        frames.removeLast();
        return frames;
    }

    // Whether the simulator saw a frame of that text.
    bool sawFrame(const QString &text)
    {
        const DevSim::FramePredicate predicate = frameText(text);
        const QList<DevSim::Frame> frames = framesSeen();
        return std::any_of(frames.begin(), frames.end(), predicate);
    }
};
