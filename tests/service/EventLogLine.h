#pragma once

// The simulated line for the event-log readers: the simulator playing panels, the link on its
// bus through the refusing stand-in adapter (which passes every frame until told otherwise),
// and a reader window of either model over it.

#include "EventLogFrames.h"
#include "GridTexts.h"
#include "link/UsbCan.h"
#include "platform/SpinEdit.h"
#include "platform/StringGrid.h"
#include "platform/Timer.h"
#include "service/EventLogWindow.h"
#include "support/DevSim.h"
#include "support/RefusingAdapter.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

// One per test program, made before the link loads the adapter library.
inline RefusingAdapter &adapter()
{
    static RefusingAdapter refusing;
    return refusing;
}

class EventLogLine {
public:
    // Waits for a reply that will not come: short, so that tests of missing replies run fast.
    static constexpr int ShortWaitMs = 150;

    // The panel asked is at `busAddress`; it takes record indices low byte first or high.
    EventLogLine(int busAddress, bool lowByteFirst, const QStringList &simArguments = {})
        : sim(simArguments), busAddress_(busAddress), lowByteFirst_(lowByteFirst)
    {
        adapter();
        if (!sim.isReady() || !UsbCan.LoadDll() || UsbCan.Connect() != 0)
            return;
        ready_ = sim.joinedBy(UsbCan);
        UsbCan.Log.clear();
    }

    ~EventLogLine()
    {
        adapter().refuse(QString(), QString(), 0);
        UsbCan.Disconnect();
        UsbCan.Log.clear();
    }

    bool isReady() const { return ready_; }
    bool command(const QString &line) { return sim.command(line).startsWith(QLatin1String("ok")); }

    // The record indices asked of the panel at the bus address given, in order, and the size
    // requests, since the last clear. A request that needs no wait for its reply may still be on
    // its way: compare with QTRY_.
    const QList<int> &recordRequests()
    {
        // The answer to a command comes after every frame the simulator saw before it.
        sim.command(QStringLiteral("count"));
        const QList<DevSim::Frame> &frames = sim.received();
        for (; seen_ < frames.size(); ++seen_) {
            const DevSim::Frame &frame = frames[seen_];
            const uint8_t b0 = uint8_t(frame.id >> 21), b1 = uint8_t(frame.id >> 13), b2 = uint8_t(frame.id >> 5);
            if (b0 != 0xEE || b1 != 0xFF || b2 != busAddress_ || frame.data.size() < 2)
                continue;
            const uint8_t first = uint8_t(frame.data[0]), second = uint8_t(frame.data[1]);
            if ((frame.id & 0x1F) == 0x01)
                asked_ << (lowByteFirst_ ? second << 8 | first : first << 8 | second);
            else
                ++sizeAsked_;
        }
        return asked_;
    }
    int requestsFor(int index) { return int(recordRequests().count(index)); }
    int sizeRequests()
    {
        recordRequests();
        return sizeAsked_;
    }
    void clearRequests()
    {
        recordRequests();
        asked_.clear();
        sizeAsked_ = 0;
    }

    DevSim sim;

private:
    bool ready_ = false;
    int busAddress_;
    bool lowByteFirst_;
    qsizetype seen_ = 0;
    QList<int> asked_;
    int sizeAsked_ = 0;
};

// A reader window for the panel at `address`, shown, pausing 1 ms between records.
template <class Form> std::unique_ptr<Form> openReader(int address)
{
    auto form = std::make_unique<Form>(nullptr);
    form->FAddrHex = QStringLiteral("%1").arg(address - 1, 2, 16, QLatin1Char('0')).toUpper();
    form->CSpinEdit_Pause->setValue(1);
    form->show();
    return form;
}

// Presses "Считать архив" and runs the event loop, as the modal window's would, until the read
// has released it.
inline bool readToEnd(EventLogWindow &form, int timeoutMs = 60000)
{
    QEventLoop loop;
    QObject::connect(form.SpeedButton_Load, &QToolButton::toggled, &loop, [&](bool down) {
        if (!down)
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    form.SpeedButton_Load->click();
    if (form.SpeedButton_Load->isChecked())
        loop.exec();
    return !form.SpeedButton_Load->isChecked();
}

inline QStringList gridRow(const StringGrid &grid, int row)
{
    QStringList cells;
    for (int column = 0; column < grid.ColCount(); ++column)
        cells << grid.Cells(column, row);
    return cells;
}
