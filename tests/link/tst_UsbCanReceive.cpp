// Frames from the virtual bus drained into the exchange log.

#include "link/PaketRowSink.h"
#include "link/UsbCan.h"
#include "platform/ProgramDir.h"
#include "support/DevSim.h"

#include <QDeadlineTimer>
#include <QTest>
#include <memory>

namespace {

// Drives the link's receive path with frames the simulator puts on the virtual bus and checks what
// lands in the exchange log and in the row sink. initTestCase starts the simulator, loads the real
// adapter library from the build folder, connects and waits until the simulator sees the link;
// link, simulator and sink then stay shared by all tests, and init empties the log and recorded
// rows before each one. drainUntil polls ReceiveAll with short sleeps, as the program's waits do,
// until enough frames have arrived. Each recorded row is id, data and action joined by '|'.
struct Rows : PaketRowSink {
    QStringList rows;
    void AddPaketRow(const QString &, const QString &id, const QString &data, const QString &action) override
    {
        rows << id + QLatin1Char('|') + data + QLatin1Char('|') + action;
    }
};

// Drains the way the program's waits do: 1 ms sleeps between drains, no events run.
int drainUntil(CUsbCan &can, qsizetype count, int timeoutMs = 5000)
{
    // Gives up after timeoutMs; each drain takes everything available, so the log can end above
    // count, and the return value sums every drain.
    const QDeadlineTimer deadline(timeoutMs);
    int added = 0;
    while (can.Log.size() < count && !deadline.hasExpired()) {
        QTest::qSleep(1);
        added += can.ReceiveAll(can.Log);
    }
    return added;
}

QByteArray bytes(const auto &array)
{
    // Copies the array's bytes so they can be compared as hex; works for any container with data()
    // and size().
    return QByteArray(reinterpret_cast<const char *>(array.data()), qsizetype(array.size()));
}

} // namespace

class tst_UsbCanReceive : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void decodesFrame_data();
    void decodesFrame();
    void shortFrameAfterLongLeavesNothingBehind();
    void keepsArrivalOrder();
    void numbersFramesOnAcrossClears();
    void drainPastItsDeadlineStopsAtASlice();

private:
    std::unique_ptr<DevSim> sim_;
    CUsbCan can_;
    Rows rows_;
};

void tst_UsbCanReceive::initTestCase()
{
    sim_ = std::make_unique<DevSim>();
    QVERIFY(sim_->isReady());
    ProgramDir::setPath(QStringLiteral(TORNEL_BIN_DIR));
    QVERIFY(can_.LoadDll());
    QCOMPARE(can_.Connect(), 0);
    // Frames are sent only after the simulator has seen the link join, so none go out before it
    // listens.
    QVERIFY(sim_->joinedBy(can_));
    can_.SetRowSink(&rows_);
}

void tst_UsbCanReceive::init()
{
    // Log and rows persist in the shared link between tests, so each test starts from empty ones.
    can_.Log.clear();
    rows_.rows.clear();
}

void tst_UsbCanReceive::decodesFrame_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("row");

    // The raw identifier splits into four bytes: the low five bits give the last byte and the bits
    // above, from the top, the other three, so 0x021FE023 gives 10 FF 01 03. Data is padded with
    // zeros to 8 bytes while Len keeps the count received, and the row shows all 8 bytes.
    QTest::newRow("reply") << "sendraw 021FE023 0102" << QByteArray::fromHex("10FF0103")
                           << QByteArray::fromHex("0102000000000000") << 2 << "10FF0103|0102000000000000|  (Получен)";
    QTest::newRow("search reply, 8 bytes")
        << "sendraw 041FE200 0011223344556677" << QByteArray::fromHex("20FF1000")
        << QByteArray::fromHex("0011223344556677") << 8 << "20FF1000|0011223344556677|  (Получен)";
    // All 29 bits set: the low five give 1F and the 24 above give FF FF FF; no data gives length 0
    // and eight zero bytes.
    QTest::newRow("all identifier bits") << "sendraw 1FFFFFFF" << QByteArray::fromHex("FFFFFF1F") << QByteArray(8, '\0')
                                         << 0 << "FFFFFF1F|0000000000000000|  (Получен)";
}

void tst_UsbCanReceive::decodesFrame()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, data);
    QFETCH(int, length);
    QFETCH(QString, row);

    QVERIFY(sim_->command(command).startsWith(QLatin1String("ok")));
    QCOMPARE(drainUntil(can_, 1), 1);
    QCOMPARE(can_.Log.size(), 1);
    QCOMPARE(bytes(can_.Log[0].Id).toHex(), id.toHex());
    QCOMPARE(bytes(can_.Log[0].Data).toHex(), data.toHex());
    QCOMPARE(int(can_.Log[0].Len), length);
    QCOMPARE(rows_.rows, QStringList{row});
}

void tst_UsbCanReceive::shortFrameAfterLongLeavesNothingBehind()
{
    // An 8-byte frame of FF comes first, then a 1-byte frame on the same id; the second must show
    // zeros past its first byte, not what the first left.
    QVERIFY(sim_->command(QStringLiteral("sendraw 021FE023 FFFFFFFFFFFFFFFF")).startsWith(QLatin1String("ok")));
    QVERIFY(sim_->command(QStringLiteral("sendraw 021FE023 01")).startsWith(QLatin1String("ok")));
    drainUntil(can_, 2);
    QCOMPARE(can_.Log.size(), 2);
    QCOMPARE(bytes(can_.Log[1].Data).toHex(), QByteArray("0100000000000000"));
    QCOMPARE(int(can_.Log[1].Len), 1);
}

void tst_UsbCanReceive::keepsArrivalOrder()
{
    // Standard frames never reach the log; the extended ones come in the order sent.
    for (const char *command : {"sendraw 00000001 01", "sendstd 7FF 02", "sendraw 00000002 02", "sendraw 00000003 03"})
        QVERIFY(sim_->command(QLatin1String(command)).startsWith(QLatin1String("ok")));
    drainUntil(can_, 3);
    // Waits and drains once more so a late standard frame would still be caught and make the count
    // fail.
    QTest::qSleep(50);
    can_.ReceiveAll(can_.Log);
    QCOMPARE(can_.Log.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Id[3] holds the identifier's low five bits, so raw 00000002 reads 2.
        QCOMPARE(int(can_.Log[i].Id[3]), i + 1);
        QCOMPARE(int(can_.Log[i].Data[0]), i + 1);
    }
}

// Every logged frame takes the next number of the link's count, also after the log was emptied
// and when another list takes the frames: a reader finds what is new by number alone.
void tst_UsbCanReceive::numbersFramesOnAcrossClears()
{
    const uint64_t before = can_.FramesLogged();
    QVERIFY(sim_->command(QStringLiteral("sendraw 00000001 01")).startsWith(QLatin1String("ok")));
    QVERIFY(sim_->command(QStringLiteral("sendraw 00000002 02")).startsWith(QLatin1String("ok")));
    drainUntil(can_, 2);
    QCOMPARE(can_.Log.size(), 2);
    QCOMPARE(can_.Log[0].Number, before + 1);
    QCOMPARE(can_.Log[1].Number, before + 2);

    can_.Log.clear();
    // A separate list takes the next frame; its number still follows the link's count, not that
    // list's length.
    PaketLog other;
    QVERIFY(sim_->command(QStringLiteral("sendraw 00000003 03")).startsWith(QLatin1String("ok")));
    const QDeadlineTimer deadline(5000);
    while (other.isEmpty() && !deadline.hasExpired()) {
        QTest::qSleep(1);
        can_.ReceiveAll(other);
    }
    QCOMPARE(other.size(), 1);
    QCOMPARE(other[0].Number, before + 3);
    QCOMPARE(can_.FramesLogged(), before + 3);
}

// A drain given a deadline that has passed takes one slice of what the library holds and says
// it stopped short; the next drains go on where it stopped, so every frame comes, in order.
void tst_UsbCanReceive::drainPastItsDeadlineStopsAtASlice()
{
    constexpr int Frames = 3000;
    const uint64_t before = can_.FramesLogged();
    // The flood is complete in the library before draining starts, so the first drains have more
    // than a slice to take.
    QVERIFY(sim_->command(QStringLiteral("flood %1 10FF0103AB").arg(Frames)).startsWith(QLatin1String("ok")));
    QVERIFY(sim_->waitForEvent(QStringLiteral("flooded")));
    int cutShort = 0;
    const QDeadlineTimer patience(10000);
    while (can_.Log.size() < Frames && !patience.hasExpired()) {
        bool emptied = true;
        // A deadline of 0 has already passed: each call takes at most one slice, and when it stops
        // with frames left it reports emptied false and has added exactly a slice.
        const int added = can_.ReceiveUntil(can_.Log, QDeadlineTimer(0), emptied);
        QVERIFY(added <= CUsbCan::ReceiveSliceFrames);
        if (emptied) {
            // Only when the library is empty is there reason to wait for more.
            QTest::qSleep(1);
        } else {
            QCOMPARE(added, CUsbCan::ReceiveSliceFrames);
            ++cutShort;
        }
    }
    QCOMPARE(can_.Log.size(), Frames);
    QVERIFY(cutShort > 0);
    // Numbers run on without gaps, so no frame was skipped or doubled between slices.
    for (qsizetype i = 0; i < can_.Log.size(); ++i)
        QCOMPARE(can_.Log[i].Number, before + uint64_t(i) + 1);
    // Every frame also wrote exactly one row.
    QCOMPARE(rows_.rows.size(), Frames);
}

QTEST_GUILESS_MAIN(tst_UsbCanReceive)
#include "tst_UsbCanReceive.moc"
