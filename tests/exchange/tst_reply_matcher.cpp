/*
 * Tests two things: how ReplyFilter matches a frame against twelve byte patterns, and how
 * CAction::WaitAnswer searches UsbCan.Log with those patterns until a timeout. The tests fill the
 * shared log directly, except the last one, which connects to a DevSim over the real adapter
 * library. That test checks that a frame sent on the bus during the wait reaches the log and is
 * found there.
 */
#include "ExchangeFrames.h"
#include "catalogue/Action.h"
#include "exchange/ReplyFilter.h"
#include "link/UsbCan.h"
#include "platform/ProgramDir.h"
#include "support/DevSim.h"

#include <QElapsedTimer>
#include <QTest>

using Filters = std::array<int16_t, 12>;
Q_DECLARE_METATYPE(Filters)
Q_DECLARE_METATYPE(TPaket)

namespace {

// A pattern of -1 takes any byte, including a byte that lies past the frame's length.
constexpr int16_t Any = -1;

// The array is spread into WaitAnswer's twelve byte arguments. As the tests show, the result is
// the 1-based position of the first matching log frame, or 0 once the timeout passes.
int wait(const Filters &f, uint32_t timeout)
{
    return CAction().WaitAnswer(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], timeout);
}

} // namespace

// The reply matcher: which frames a byte pattern takes, and how long a wait lasts.
class ReplyMatcherTest : public QObject {
    Q_OBJECT
private slots:
    // The log is shared by every test, so it is cleared here and each wait sees only the frames
    // its own test put there.
    void init() { UsbCan.Log.clear(); }

    void patternMatches_data()
    {
        QTest::addColumn<Filters>("filters");
        QTest::addColumn<TPaket>("frame");
        QTest::addColumn<bool>("matches");
        // The id bytes are 10 FF 04 03 and the data bytes are 05 01 02.
        const TPaket reply = paket("10FF0403", "05 01 02");
        QTest::newRow("every byte given")
            << Filters{0x10, 0xFF, 0x04, 0x03, 5, 1, 2, Any, Any, Any, Any, Any} << reply << true;
        QTest::newRow("one byte differs")
            << Filters{0x10, 0xFF, 0x05, Any, Any, Any, Any, Any, Any, Any, Any, Any} << reply << false;
        QTest::newRow("any id byte") << Filters{0x10, Any, 0x04, Any, Any, Any, Any, Any, Any, Any, Any, Any} << reply
                                     << true;
        QTest::newRow("nothing given matches nothing")
            << Filters{Any, Any, Any, Any, Any, Any, Any, Any, Any, Any, Any, Any} << reply << false;
        // 0x105 is 261, a value no byte can hold.
        QTest::newRow("a filter above 255 never matches")
            << Filters{0x10, Any, Any, Any, 0x105, Any, Any, Any, Any, Any, Any, Any} << reply << false;
        // A byte the device did not send is no zero: only "any" takes it.
        QTest::newRow("zero past the length")
            << Filters{0x10, Any, Any, Any, Any, Any, Any, 0, Any, Any, Any, Any} << reply << false;
        // The data is written without spaces but gives the same three bytes, and pattern 7 onward
        // stays Any.
        QTest::newRow("any past the length")
            << Filters{0x10, Any, Any, Any, 5, 1, 2, Any, Any, Any, Any, Any} << paket("10FF0403", "050102") << true;
        QTest::newRow("last data byte") << Filters{Any, Any, Any, Any, Any, Any, Any, Any, Any, Any, Any, 0x7F}
                                        << paket("00000000", "000000000000007F") << true;
    }

    void patternMatches()
    {
        QFETCH(Filters, filters);
        QFETCH(TPaket, frame);
        QFETCH(bool, matches);
        QCOMPARE(ReplyFilter(filters).matches(frame), matches);
    }

    void findsTheFirstMatchAlreadyInTheLog()
    {
        // Frames 2 and 3 both have 0x10 and 0x05 in the first and third id bytes, so the first
        // wait gives 2. Only frame 3 has 0xBB in the second id byte, so the second wait gives 3.
        UsbCan.Log = {paket("20FF0100", "07"), paket("10AA0503", "01"), paket("10BB0503", "02")};
        QCOMPARE(wait({0x10, Any, 0x05, Any, Any, Any, Any, Any, Any, Any, Any, Any}, 1000), 2);
        QCOMPARE(wait({0x10, 0xBB, Any, Any, Any, Any, Any, Any, Any, Any, Any, Any}, 1000), 3);
        QCOMPARE(UsbCan.Log.size(), 3); // the wait leaves the log as it found it
    }

    void gives0OnceTheTimeoutHasPassed()
    {
        UsbCan.Log = {paket("10FF0403", "05")};
        QElapsedTimer clock;
        clock.start();
        // 0x11 matches no frame, so the wait runs its full 60 ms before it gives 0.
        QCOMPARE(wait({0x11, Any, Any, Any, Any, Any, Any, Any, Any, Any, Any, Any}, 60), 0);
        QVERIFY(clock.elapsed() >= 60);
    }

    void aTimeoutBelow2MakesNoPass()
    {
        UsbCan.Log = {paket("10FF0403", "05")};
        // The matching frame is already in the log, yet a timeout of 1 gives 0.
        QCOMPARE(wait({0x10, Any, Any, Any, Any, Any, Any, Any, Any, Any, Any, Any}, 1), 0);
    }

    // A reply that arrives on the bus while the wait runs is drained into the log and found.
    void drainsTheAdapter()
    {
        DevSim sim;
        QVERIFY(sim.isReady());
        // The folder is set before LoadDll so that the adapter library is found there.
        ProgramDir::setPath(QStringLiteral(TORNEL_BIN_DIR));
        QVERIFY(UsbCan.LoadDll());
        QCOMPARE(UsbCan.Connect(), 0);
        QVERIFY(sim.joinedBy(UsbCan));
        // The log starts with one frame whose fourth id byte, 03, fails the pattern's 04. The
        // sim's reply, with id 10 FF 04 04 and the single data byte AB, can therefore only be
        // found at position 2.
        UsbCan.Log = {paket("10FF0403", "05")};
        QVERIFY(sim.command(QStringLiteral("send 10FF0404AB")).startsWith(QStringLiteral("ok")));
        QCOMPARE(wait({0x10, Any, 0x04, 0x04, 0xAB, Any, Any, Any, Any, Any, Any, Any}, 5000), 2);
        QCOMPARE(UsbCan.Log[1].Len, 1);
        UsbCan.Disconnect();
        UsbCan.UnloadDll();
    }
};

QTEST_MAIN(ReplyMatcherTest)
#include "tst_reply_matcher.moc"
