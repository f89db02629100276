// The virtual bus's lines as the adapter library and the simulator read them: every line Qt's
// plugin writes is taken, nothing else is.

#include "VirtualBusLine.h"
#include "support/BadBusLines.h"

#include <QTest>

// Checks the text lines frames take on the virtual bus. formatFrame and parseFrame must round-trip
// every kind of frame Qt's virtual CAN plugin can write, while BusLineSplitter cuts incoming
// chunks into lines, hands each complete line to a callback and skips lines longer than
// VirtualBusLine::MaxLength, counting them. Bad lines come partly from the shared
// addBadBusLineRows table and go through the splitter, so refusal is checked on what it actually
// hands on.
class tst_VirtualBusLine : public QObject {
    Q_OBJECT

private slots:
    void framesQtWritesAreTaken_data();
    void framesQtWritesAreTaken();
    void otherLinesAreRefused_data();
    void otherLinesAreRefused();
    void linesAreCutAcrossReads();
    void anOverlongLineIsSkippedWhole();
};

void tst_VirtualBusLine::framesQtWritesAreTaken_data()
{
    QTest::addColumn<QCanBusFrame>("frame");
    // Builds a frame with the given id and hex payload and sets the extended flag explicitly, so
    // standard and extended cases differ only there.
    const auto frame = [](QCanBusFrame::FrameId id, const char *hex, bool extended) {
        QCanBusFrame built(id, QByteArray::fromHex(hex));
        built.setExtendedFrameFormat(extended);
        return built;
    };
    QTest::newRow("extended, 8 bytes") << frame(0x10BFE004, "FF00000000000000", true);
    QTest::newRow("extended, no data") << frame(0x1FFFFFFF, "", true);
    QTest::newRow("extended, small id") << frame(0x123, "07", true);
    QTest::newRow("standard") << frame(0x7FF, "0102", false);
    QCanBusFrame remote = frame(0x123, "", true);
    remote.setFrameType(QCanBusFrame::RemoteRequestFrame);
    QTest::newRow("remote request") << remote;
    // Twelve bytes, a length only flexible frames can carry, with the bit-rate switch set so that
    // flag must round-trip too.
    QCanBusFrame flexible = frame(0x10BFE004, "000102030405060708090A0B", true);
    flexible.setFlexibleDataRateFormat(true);
    flexible.setBitrateSwitch(true);
    QTest::newRow("flexible data rate, 12 bytes") << flexible;
}

void tst_VirtualBusLine::framesQtWritesAreTaken()
{
    QFETCH(QCanBusFrame, frame);
    const QByteArray line = VirtualBusLine::formatFrame(frame);
    QVERIFY(line.endsWith('\n'));
    // The trailing newline is cut off because parseFrame takes a line without its terminator.
    const std::optional<QCanBusFrame> read = VirtualBusLine::parseFrame(QByteArrayView(line).chopped(1));
    QVERIFY(read);
    QCOMPARE(read->frameId(), frame.frameId());
    QCOMPARE(read->payload(), frame.payload());
    QCOMPARE(read->frameType(), frame.frameType());
    QCOMPARE(read->hasExtendedFrameFormat(), frame.hasExtendedFrameFormat());
    QCOMPARE(read->hasFlexibleDataRateFormat(), frame.hasFlexibleDataRateFormat());
    QCOMPARE(read->hasBitrateSwitch(), frame.hasBitrateSwitch());
    // Upper-case digits, as any peer may write them, read the same.
    QCOMPARE(VirtualBusLine::parseFrame(QByteArrayView(line.toUpper()).chopped(1))->payload(), frame.payload());
}

void tst_VirtualBusLine::otherLinesAreRefused_data()
{
    addBadBusLineRows();
    // 2048 is one past the largest 11-bit identifier.
    QTest::newRow("standard id past 11 bits") << QByteArray("can0:2048##00\n");
    QTest::newRow("a flag twice") << QByteArray("can0:1#XX#\n");
    QTest::newRow("a length no flexible frame has") << QByteArray("can0:1#XF#000102030405060708\n");
    QTest::newRow("a sign") << QByteArray("can0:+1#X#\n");
    QTest::newRow("a third field") << QByteArray("can0:1#X#00#00\n");
    QTest::newRow("blanks inside") << QByteArray("can0:1 #X#00\n");
}

void tst_VirtualBusLine::otherLinesAreRefused()
{
    QFETCH(QByteArray, line);
    BusLineSplitter splitter;
    int taken = 0;
    splitter.feed(relayedPart(line), [&taken](QByteArrayView text) {
        QVERIFY2(!VirtualBusLine::parseFrame(text), text.toByteArray().left(80).constData());
        ++taken;
    });
    // At least one line reached the check or was skipped as overlong, so a row cannot pass without
    // anything being tested.
    QVERIFY(taken + splitter.overlong() > 0);
}

void tst_VirtualBusLine::linesAreCutAcrossReads()
{
    BusLineSplitter splitter;
    QByteArrayList lines;
    const auto take = [&lines](QByteArrayView line) { lines.append(line.toByteArray()); };
    // The tail "29" is held until the next chunk completes the line.
    splitter.feed("291#X#01\n29", take);
    splitter.feed("2#X", take);
    splitter.feed("#02 \r\n\n", take);
    // The trailing blank and carriage return are stripped, and the empty line is still handed on,
    // as an empty one.
    QCOMPARE(lines, QByteArrayList({"291#X#01", "292#X#02", ""}));
}

void tst_VirtualBusLine::anOverlongLineIsSkippedWhole()
{
    BusLineSplitter splitter;
    QByteArrayList lines;
    const auto take = [&lines](QByteArrayView line) { lines.append(line.toByteArray()); };
    const QByteArray longest(VirtualBusLine::MaxLength, '1');
    // A line of exactly MaxLength is kept; one character more is skipped, and the line after it
    // still comes through.
    splitter.feed(longest + "\n" + QByteArray(VirtualBusLine::MaxLength + 1, '2') + "\n291#X#01\n", take);
    // A line growing over several feeds, 404 characters in all, is skipped whole once its newline
    // arrives and adds to the overlong count.
    splitter.feed(QByteArray(200, '3'), take);
    splitter.feed(QByteArray(200, '3'), take);
    splitter.feed("3333\n292#X#02\n", take);
    QCOMPARE(lines, QByteArrayList({longest, "291#X#01", "292#X#02"}));
    QCOMPARE(splitter.overlong(), 2);
}

QTEST_APPLESS_MAIN(tst_VirtualBusLine)
#include "tst_VirtualBusLine.moc"
