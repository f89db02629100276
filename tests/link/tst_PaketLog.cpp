// The exchange log's store: frames in order by position and by iteration across its blocks,
// frames that stay where they are while the log grows, and emptying.

#include "link/PaketLog.h"

#include <QList>
#include <QTest>
#include <algorithm>

namespace {

// Builds a frame whose identifier bytes, last data byte and Number all come from one number, so
// any frame read back can be checked against a rebuild. For 300 (0x12C): Id is {0x10, 0x00, 0x01,
// 0x2C} and Data[7] is 2100 mod 256 = 52.
TPaket numbered(uint64_t number)
{
    TPaket frame;
    frame.Id = {0x10, uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number)};
    frame.Data[7] = uint8_t(number * 7);
    frame.Len = 8;
    frame.Number = number;
    return frame;
}

// Appends frames numbered 1 to count, so the frame at position p always has Number p + 1; a count
// of 0 gives an empty log.
PaketLog filled(qsizetype count)
{
    PaketLog log;
    for (qsizetype i = 0; i < count; ++i)
        log.append(numbered(uint64_t(i) + 1));
    return log;
}

} // namespace

class PaketLogTest : public QObject {
    Q_OBJECT
private slots:
    void framesInOrder_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("empty") << qsizetype(0);
        QTest::newRow("one") << qsizetype(1);
        // These rows sit at the block edges: exactly one full block, the first frame of a second
        // block, and a third block holding five frames.
        QTest::newRow("one block") << PaketLog::BlockSize;
        QTest::newRow("one past a block") << PaketLog::BlockSize + 1;
        QTest::newRow("three blocks begun") << 2 * PaketLog::BlockSize + 5;
    }

    void framesInOrder()
    {
        QFETCH(qsizetype, count);
        const PaketLog log = filled(count);
        QCOMPARE(log.size(), count);
        QCOMPARE(log.isEmpty(), count == 0);
        // Subtracting iterators must count frames across block boundaries, not only within one
        // block.
        QCOMPARE(log.end() - log.begin(), count);
        qsizetype position = 0;
        for (const TPaket &frame : log) {
            QCOMPARE(frame.Number, uint64_t(position) + 1);
            QCOMPARE(frame.Id, numbered(frame.Number).Id);
            QCOMPARE(frame.Data, numbered(frame.Number).Data);
            // Iteration and indexing must reach the very same stored frame, not two copies of it.
            QCOMPARE(&log[position], &frame);
            ++position;
        }
        QCOMPARE(position, count);
        // What the reply waits do: look on from a position, and back from the end.
        if (count > 0) {
            // Searching from the middle to the end must find the last frame: for count 1, from is
            // 0 and the hit is at position 0, which is count - 1.
            const qsizetype from = count / 2;
            const auto found = std::find_if(log.cbegin() + from, log.cend(),
                                            [&](const TPaket &frame) { return frame.Number == uint64_t(count); });
            QCOMPARE(found - log.cbegin(), count - 1);
            QCOMPARE((log.cend() - 1)->Number, uint64_t(count));
            QCOMPARE(log.cbegin()[from].Number, uint64_t(from) + 1);
        }
    }

    // A reader keeps its reference to a frame while the drain appends behind it: growing moves
    // nothing the log holds.
    void growingMovesNoFrame()
    {
        PaketLog log = filled(PaketLog::BlockSize);
        const TPaket *first = &log[0];
        const TPaket *last = &log[PaketLog::BlockSize - 1];
        for (qsizetype i = PaketLog::BlockSize; i < 4 * PaketLog::BlockSize; ++i)
            log.append(numbered(uint64_t(i) + 1));
        QCOMPARE(&log[0], first);
        QCOMPARE(&log[PaketLog::BlockSize - 1], last);
        QCOMPARE(first->Number, 1u);
        QCOMPARE(last->Number, uint64_t(PaketLog::BlockSize));
        // Four blocks' worth of frames is expected to take exactly four blocks of room, no more.
        QCOMPARE(log.capacity(), 4 * PaketLog::BlockSize);
    }

    void clearEmptiesAndGivesTheBlocksBack()
    {
        PaketLog log = filled(PaketLog::BlockSize + 1);
        log.clear();
        QVERIFY(log.isEmpty());
        // Clearing gives every block back, and the emptied log still takes new frames from
        // position 0.
        QCOMPARE(log.capacity(), 0);
        QCOMPARE(log.begin(), log.end());
        log.append(numbered(9));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].Number, 9u);
    }

    void madeFromFrames()
    {
        const PaketLog log{numbered(3), numbered(4)};
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].Number, 3u);
        QCOMPARE(log[1].Number, 4u);
        const QList<TPaket> list{numbered(5)};
        // A log can be built from another container's iterator range as well as from a braced
        // list.
        const PaketLog copied(list.cbegin(), list.cend());
        QCOMPARE(copied.size(), 1);
        QCOMPARE(copied[0].Number, 5u);
    }
};

QTEST_APPLESS_MAIN(PaketLogTest)
#include "tst_PaketLog.moc"
