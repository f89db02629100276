// The adapter library's receive queue, filled in place of the bus thread: a host that does not
// fetch in time loses the oldest frames, and learns how many.

#include "ReceiveQueue.h"

#include <QCanBusFrame>
#include <QTest>

namespace {

QCanBusFrame numbered(uint32_t number)
{
    QCanBusFrame frame(0x10BFE000, QByteArray(reinterpret_cast<const char *>(&number), sizeof number));
    frame.setExtendedFrameFormat(true);
    return frame;
}

uint32_t numberOf(const ReceiveQueue::Buffer &buffer)
{
    uint32_t number = 0;
    std::memcpy(&number, buffer.data() + 4, sizeof number);
    return number;
}

void pushNumbered(ReceiveQueue &queue, uint32_t from, uint32_t count)
{
    QList<QCanBusFrame> batch;
    for (uint32_t i = 0; i < count; ++i) {
        batch.append(numbered(from + i));
        if (batch.size() == 4096 || i + 1 == count) {
            queue.push(batch);
            batch.clear();
        }
    }
}

} // namespace

class tst_ReceiveQueue : public QObject {
    Q_OBJECT
private slots:
    void aFullQueueLosesTheOldestAndCountsThem()
    {
        ReceiveQueue queue;
        constexpr uint32_t Over = 5;
        pushNumbered(queue, 0, uint32_t(ReceiveQueue::Capacity) + Over);
        QCOMPARE(queue.takeLost(), Over);
        QCOMPARE(queue.takeLost(), 0u);
        ReceiveQueue::Buffer buffer{};
        QVERIFY(queue.take(buffer.data()));
        QCOMPARE(numberOf(buffer), Over);
        uint32_t taken = 1;
        while (queue.take(buffer.data()))
            ++taken;
        QCOMPARE(taken, uint32_t(ReceiveQueue::Capacity));
        QCOMPARE(numberOf(buffer), uint32_t(ReceiveQueue::Capacity) + Over - 1);
    }

    // The batch the host has taken is its own: only frames still waiting give way.
    void theHostsBatchStays()
    {
        ReceiveQueue queue;
        pushNumbered(queue, 0, 10);
        ReceiveQueue::Buffer buffer{};
        QVERIFY(queue.take(buffer.data())); // the host holds the other nine
        pushNumbered(queue, 10, uint32_t(ReceiveQueue::Capacity) + 1);
        QCOMPARE(queue.takeLost(), 1u);
        for (uint32_t expected = 1; expected < 10; ++expected) {
            QVERIFY(queue.take(buffer.data()));
            QCOMPARE(numberOf(buffer), expected);
        }
        QVERIFY(queue.take(buffer.data()));
        QCOMPARE(numberOf(buffer), 11u);
    }

    void clearingForgetsTheLoss()
    {
        ReceiveQueue queue;
        pushNumbered(queue, 0, uint32_t(ReceiveQueue::Capacity) + 2);
        queue.clear();
        QCOMPARE(queue.takeLost(), 0u);
    }
};

QTEST_MAIN(tst_ReceiveQueue)
#include "tst_ReceiveQueue.moc"
