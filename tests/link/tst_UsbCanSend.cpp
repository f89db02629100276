// Sending frame texts through the link onto the virtual bus, where the simulator sees them.

#include "link/PaketRowSink.h"
#include "link/UsbCan.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "support/DevSim.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

// Checks how the link turns a frame text into a CAN frame on the virtual bus and what row it
// writes for it. Send reads the first eight hex characters as four identifier bytes and the rest
// as data, sends an extended frame and writes a row with the time, the typed identifier, the typed
// data and an action; the simulator's waitForRx shows what actually went out. Malformed text
// throws before anything is sent or logged, and sends without a channel or after a lost bus fail
// with a row marked as an error. sendWithoutChannelFails leaves the shared link disconnected and
// sendAfterTheBusIsLostFails connects it again.
struct Row {
    QString time, id, data, action;
};

struct Rows : PaketRowSink {
    QList<Row> rows;
    void AddPaketRow(const QString &time, const QString &id, const QString &data, const QString &action) override
    {
        rows.append({time, id, data, action});
    }
};

const QString Sent = QStringLiteral("  (Отправлен)");
const QString Failed = QStringLiteral("  (Ошибка)");

} // namespace

class tst_UsbCanSend : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sendsFrame_data();
    void sendsFrame();
    void refusesMalformedText_data();
    void refusesMalformedText();
    void sendWithoutChannelFails();
    void sendAfterTheBusIsLostFails();

private:
    std::unique_ptr<DevSim> sim_;
    CUsbCan can_;
    Rows rows_;
};

void tst_UsbCanSend::initTestCase()
{
    sim_ = std::make_unique<DevSim>();
    QVERIFY(sim_->isReady());
    ProgramDir::setPath(QStringLiteral(TORNEL_BIN_DIR));
    QVERIFY(can_.LoadDll());
    QCOMPARE(can_.Connect(), 0);
    can_.SetRowSink(&rows_);
}

void tst_UsbCanSend::init()
{
    rows_.rows.clear();
}

void tst_UsbCanSend::sendsFrame_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("rawId");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("rowData");

    // Identifier bytes pack into 29 bits: the first three shift left by 21, 13 and 5 and the
    // fourth, at most 0x1F, fills the low bits, so 85 FF 00 04 gives 0x10BFE004.
    QTest::newRow("request with 8 bytes")
        << "85FF0004FF00000000000000" << 0x10BFE004u << QByteArray::fromHex("FF00000000000000") << "FF00000000000000";
    // Lower-case digits are accepted and the row keeps the text as typed.
    QTest::newRow("lower case") << "85ff0104ff00" << 0x10BFE024u << QByteArray::fromHex("FF00") << "ff00";
    QTest::newRow("reply id") << "10FF0103AB" << 0x021FE023u << QByteArray::fromHex("AB") << "AB";
    QTest::newRow("broadcast, no data") << "FFFFFF00" << 0x1FFFFFE0u << QByteArray() << "";
    QTest::newRow("largest b3") << "0000001F" << 0x1Fu << QByteArray() << "";
    // Data is read two characters at a time and a trailing odd character is dropped: 9 characters
    // send no data, and 03F sends only 03.
    QTest::newRow("9 characters lose the last") << "85FF0004F" << 0x10BFE004u << QByteArray() << "";
    QTest::newRow("odd length") << "85FF000403F" << 0x10BFE004u << QByteArray::fromHex("03") << "03";
    // At most 8 data bytes go on the bus, while the row still shows the whole typed data.
    QTest::newRow("10 data bytes send 8") << "85FF00040011223344556677889A" << 0x10BFE004u
                                          << QByteArray::fromHex("0011223344556677") << "0011223344556677889A";
}

void tst_UsbCanSend::sendsFrame()
{
    QFETCH(QString, text);
    QFETCH(uint, rawId);
    QFETCH(QByteArray, data);
    QFETCH(QString, rowData);

    QCOMPARE(can_.Send(text), 0);
    const std::optional<DevSim::Frame> frame = sim_->waitForRx([](const DevSim::Frame &) { return true; });
    QVERIFY(frame);
    QCOMPARE(QString::number(frame->id, 16), QString::number(rawId, 16));
    QCOMPARE(frame->data.toHex(), data.toHex());
    // Each case here must arrive in the extended format.
    QVERIFY(frame->extended);

    QCOMPARE(rows_.rows.size(), 1);
    const Row &row = rows_.rows[0];
    // The time column holds hours, minutes and seconds only.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(row.time).hasMatch(),
             qPrintable(row.time));
    QCOMPARE(row.id, text.left(8));
    QCOMPARE(row.data, rowData);
    QCOMPARE(row.action, Sent);
}

void tst_UsbCanSend::refusesMalformedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rangeError");

    // Texts shorter than eight characters, or with a fourth byte over 0x1F, are range errors; any
    // non-hex character, blanks included, is a conversion error.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("7 characters") << "85FF000" << true;
    QTest::newRow("6 characters") << "85FF00" << true;
    QTest::newRow("b3 spills into the address") << "85FF0020" << true;
    QTest::newRow("b3 FF") << "85FF00FF00" << true;
    QTest::newRow("not hex in the id") << "85FG0004" << false;
    QTest::newRow("not hex in the data") << "85FF0004FF0Z" << false;
    QTest::newRow("blanks") << "85 FF 00 04 FF" << false;
}

void tst_UsbCanSend::refusesMalformedText()
{
    QFETCH(QString, text);
    QFETCH(bool, rangeError);

    try {
        can_.Send(text);
        QFAIL("the text was taken");
    } catch (const ERangeError &error) {
        QVERIFY(rangeError);
        // Either kind of message must quote the refused text in single quotes.
        QVERIFY2(error.message().contains(QLatin1Char('\'') + text + QLatin1Char('\'')), qPrintable(error.message()));
    } catch (const EConvertError &error) {
        QVERIFY(!rangeError);
        QVERIFY2(error.message().contains(QLatin1Char('\'') + text + QLatin1Char('\'')), qPrintable(error.message()));
    }
    QVERIFY(rows_.rows.isEmpty());

    // Nothing went out: the next frame the simulator sees is the one sent after.
    QCOMPARE(can_.Send(QStringLiteral("0102031E")), 0);
    const std::optional<DevSim::Frame> next = sim_->waitForRx([](const DevSim::Frame &) { return true; });
    QVERIFY(next);
    // The identifier seen must be the one packed from 01 02 03 1E, so a frame left from the
    // refused text would show up here instead.
    QCOMPARE(next->id, RawId::pack({0x01, 0x02, 0x03, 0x1E}));
}

void tst_UsbCanSend::sendWithoutChannelFails()
{
    QCOMPARE(can_.Disconnect(), 0);
    // Without a channel Send returns nonzero but still writes one row, carrying the typed id and
    // data and the error action.
    QVERIFY(can_.Send(QStringLiteral("85FF0004FF00")) != 0);
    QCOMPARE(rows_.rows.size(), 1);
    QCOMPARE(rows_.rows[0].id, QStringLiteral("85FF0004"));
    QCOMPARE(rows_.rows[0].data, QStringLiteral("FF00"));
    QCOMPARE(rows_.rows[0].action, Failed);
    // The simulator's own count must match what it has handed this test, so the failed send added
    // nothing on its side.
    QCOMPARE(sim_->command(QStringLiteral("count")), QStringLiteral("ok %1").arg(sim_->received().size()));
}

// Sends return before the frame is written, but a cut line still shows: the sends after it fail.
void tst_UsbCanSend::sendAfterTheBusIsLostFails()
{
    {
        // A second simulator for this test only: the link connects again after the previous test
        // disconnected it, the simulator is told to quit and is destroyed at the end of the block.
        DevSim sim;
        QVERIFY(sim.isReady());
        QCOMPARE(can_.Connect(), 0);
        QVERIFY(sim.joinedBy(can_));
        QCOMPARE(sim.command(QStringLiteral("quit")), QStringLiteral("ok"));
    }
    int code = 0;
    // Sends keep succeeding until the link notices the lost bus, so this retries every
    // millisecond, for up to ten seconds, until one fails.
    for (QDeadlineTimer deadline(10000); code == 0 && !deadline.hasExpired(); QTest::qSleep(1))
        code = can_.Send(QStringLiteral("85FF0004FF00"));
    QCOMPARE(code, 4); // not connected
    QCOMPARE(rows_.rows.last().action, Failed);
    // Once failing, later sends keep returning the same code.
    QCOMPARE(can_.Send(QStringLiteral("85FF0004FF00")), 4);
    QCOMPARE(can_.Disconnect(), 0);
}

QTEST_GUILESS_MAIN(tst_UsbCanSend)
#include "tst_UsbCanSend.moc"
