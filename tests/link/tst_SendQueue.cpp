// The adapter library's transmit queue: sends return at once, the bus thread writes in order,
// refusals are tried again for a bounded time, and every failure reaches a later send.

#include "SendQueue.h"
#include "UsbCAN.h"

#include <QTest>
#include <atomic>
#include <map>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Pass = SendQueue::Pass;

SendQueue::Frame frame(uint32_t rawId)
{
    SendQueue::Frame built;
    built.rawId = rawId;
    built.length = 1;
    built.data[0] = uint8_t(rawId);
    return built;
}

// A bus that refuses chosen frames a number of times (for ever while negative) and takes the rest.
struct Bus {
    std::map<uint32_t, int> refusals;
    QList<uint32_t> written;
    int calls = 0;

    SendQueue::Write write()
    {
        return [this](const SendQueue::Frame &frame) {
            ++calls;
            const auto refusal = refusals.find(frame.rawId);
            if (refusal != refusals.end() && refusal->second != 0) {
                --refusal->second;
                return false;
            }
            written.append(frame.rawId);
            return true;
        };
    }
};

int32_t push(SendQueue &queue, uint32_t rawId)
{
    bool wake = false;
    return queue.push(frame(rawId), wake);
}

} // namespace

class tst_SendQueue : public QObject {
    Q_OBJECT

private slots:
    void writesInOrderAcrossRefusals();
    void wakesOnlyWhenNoWriteIsDue();
    void aFrameRefusedPastTheLimitFailsEveryLaterSend();
    void aLostBusFailsEveryLaterSend_data();
    void aLostBusFailsEveryLaterSend();
    void aFullQueueWaitsForRoom();
    void aFullQueueThatNobodyWritesGivesUp();
};

void tst_SendQueue::writesInOrderAcrossRefusals()
{
    SendQueue queue(10s);
    Bus bus;
    bus.refusals = {{3, 1}, {7, 2}};
    for (uint32_t id = 0; id < 6; ++id)
        QCOMPARE(push(queue, id), int(USBCAN_OK));
    QCOMPARE(queue.writeOut(bus.write()), Pass::Refused);
    QCOMPARE(bus.written, QList<uint32_t>({0, 1, 2}));
    // Frames sent while the head waits go behind it.
    for (uint32_t id = 6; id < 10; ++id)
        QCOMPARE(push(queue, id), int(USBCAN_OK));
    QCOMPARE(queue.writeOut(bus.write()), Pass::Refused);
    QCOMPARE(queue.writeOut(bus.write()), Pass::Refused);
    QCOMPARE(queue.writeOut(bus.write()), Pass::Done);
    QCOMPARE(bus.written, QList<uint32_t>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QVERIFY(queue.empty());
    QCOMPARE(queue.unreportedFailure(), int(USBCAN_OK));
}

void tst_SendQueue::wakesOnlyWhenNoWriteIsDue()
{
    SendQueue queue(10s);
    Bus bus;
    bool wake = false;
    QCOMPARE(queue.push(frame(1), wake), int(USBCAN_OK));
    QVERIFY(wake);
    QCOMPARE(queue.push(frame(2), wake), int(USBCAN_OK));
    QVERIFY(!wake);
    QCOMPARE(queue.writeOut(bus.write()), Pass::Done);
    QCOMPARE(queue.push(frame(3), wake), int(USBCAN_OK));
    QVERIFY(wake);

    // A refused head brings the bus thread back by itself.
    bus.refusals = {{3, 1}};
    QCOMPARE(queue.writeOut(bus.write()), Pass::Refused);
    QCOMPARE(queue.push(frame(4), wake), int(USBCAN_OK));
    QVERIFY(!wake);
    QCOMPARE(queue.writeOut(bus.write()), Pass::Done);
    QCOMPARE(bus.written, QList<uint32_t>({1, 2, 3, 4}));
}

void tst_SendQueue::aFrameRefusedPastTheLimitFailsEveryLaterSend()
{
    SendQueue queue(20ms);
    Bus bus;
    bus.refusals = {{2, -1}};
    for (uint32_t id = 1; id <= 3; ++id)
        QCOMPARE(push(queue, id), int(USBCAN_OK));
    QCOMPARE(queue.writeOut(bus.write()), Pass::Refused);
    // The clock runs from the first refusal, not from each pass.
    QTest::qSleep(40);
    QCOMPARE(queue.writeOut(bus.write()), Pass::Failed);
    QCOMPARE(bus.written, QList<uint32_t>({1}));
    QVERIFY(queue.empty());

    // Until a send says so, the failure is unreported; then every send still gets it.
    QCOMPARE(queue.unreportedFailure(), int(USBCAN_SEND_FAILED));
    QCOMPARE(push(queue, 4), int(USBCAN_SEND_FAILED));
    QCOMPARE(queue.unreportedFailure(), int(USBCAN_OK));
    QCOMPARE(push(queue, 5), int(USBCAN_SEND_FAILED));
    const int calls = bus.calls;
    QCOMPARE(queue.writeOut(bus.write()), Pass::Failed);
    QCOMPARE(bus.calls, calls);
}

void tst_SendQueue::aLostBusFailsEveryLaterSend_data()
{
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("unreported");
    QTest::newRow("nothing queued") << 0 << int(USBCAN_OK);
    QTest::newRow("frames queued") << 2 << int(USBCAN_NOT_CONNECTED);
}

void tst_SendQueue::aLostBusFailsEveryLaterSend()
{
    QFETCH(int, queued);
    QFETCH(int, unreported);
    SendQueue queue(10s);
    for (int id = 0; id < queued; ++id)
        QCOMPARE(push(queue, uint32_t(id)), int(USBCAN_OK));
    queue.lose();
    QVERIFY(queue.empty());
    QCOMPARE(queue.unreportedFailure(), unreported);
    QCOMPARE(push(queue, 9), int(USBCAN_NOT_CONNECTED));
    QCOMPARE(push(queue, 9), int(USBCAN_NOT_CONNECTED));
    // A later refusal does not hide why the channel failed first.
    queue.fail(USBCAN_SEND_FAILED);
    QCOMPARE(push(queue, 9), int(USBCAN_NOT_CONNECTED));
}

void tst_SendQueue::aFullQueueWaitsForRoom()
{
    SendQueue queue(10s);
    for (uint32_t id = 0; id < SendQueue::Capacity; ++id)
        QCOMPARE(push(queue, id), int(USBCAN_OK));
    std::atomic<int> code = -1;
    std::thread sender([&] { code = push(queue, uint32_t(SendQueue::Capacity)); });
    QTest::qSleep(50);
    QCOMPARE(code.load(), -1);

    Bus bus;
    QCOMPARE(queue.writeOut(bus.write()), Pass::Done);
    sender.join();
    QCOMPARE(code.load(), int(USBCAN_OK));
    QCOMPARE(queue.writeOut(bus.write()), Pass::Done);
    QCOMPARE(bus.written.size(), qsizetype(SendQueue::Capacity + 1));
    QCOMPARE(bus.written.last(), uint32_t(SendQueue::Capacity));
}

void tst_SendQueue::aFullQueueThatNobodyWritesGivesUp()
{
    SendQueue queue(20ms);
    for (uint32_t id = 0; id < SendQueue::Capacity; ++id)
        QCOMPARE(push(queue, id), int(USBCAN_OK));
    QCOMPARE(push(queue, 0), int(USBCAN_SEND_FAILED));
    // What was taken is still there for the bus thread.
    Bus bus;
    QCOMPARE(queue.writeOut(bus.write()), Pass::Done);
    QCOMPARE(bus.written.size(), qsizetype(SendQueue::Capacity));
}

QTEST_APPLESS_MAIN(tst_SendQueue)
#include "tst_SendQueue.moc"
