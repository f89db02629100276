// The virtual bus that the simulator carries, as its other peers meet it: a plain Qt virtualcan
// peer in this process (any bad line passed on would end this test inside the plugin) and a
// raw TCP client that speaks the protocol by hand.

#include "support/BadBusLines.h"
#include "support/DevSim.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpSocket>
#include <memory>

namespace {

std::unique_ptr<QCanBusDevice> joinAsPlainPeer(const DevSim &sim)
{
    std::unique_ptr<QCanBusDevice> peer(
        QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), sim.interfaceName()));
    if (!peer || !peer->connectDevice())
        return nullptr;
    if (!QTest::qWaitFor([&] { return peer->state() == QCanBusDevice::ConnectedState; }))
        return nullptr;
    return peer;
}

// The frame's line as the bus hands it to its peers.
QByteArray readLine(QTcpSocket &socket)
{
    if (!QTest::qWaitFor([&] { return socket.canReadLine(); }))
        return QByteArray();
    return socket.readLine();
}

} // namespace

class tst_SimulatedLine : public QObject {
    Q_OBJECT

private slots:
    void badLinesAreDropped_data();
    void badLinesAreDropped();
    void theBusIsTheSimulators();
    void aFloodNobodyReadsOfStopsNoRelay();
};

void tst_SimulatedLine::badLinesAreDropped_data()
{
    addBadBusLineRows();
}

void tst_SimulatedLine::badLinesAreDropped()
{
    QFETCH(QByteArray, line);
    DevSim sim;
    QVERIFY(sim.isReady());
    const std::unique_ptr<QCanBusDevice> peer = joinAsPlainPeer(sim);
    QVERIFY(peer);
    QCOMPARE(peer->state(), QCanBusDevice::ConnectedState);

    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, sim.port());
    QVERIFY(raw.waitForConnected(5000));
    raw.write("connect:can0\n" + line);
    QTRY_VERIFY_WITH_TIMEOUT(sim.command(QStringLiteral("dropped")) != QLatin1String("ok 0"), 30000);

    // Frames still pass both ways, and the line's sender hears the simulator's frame only.
    QCOMPARE(sim.command(QStringLiteral("sendraw 1FFFFFFF 01")), QStringLiteral("ok 1FFFFFFF 01"));
    QTRY_COMPARE(peer->framesAvailable(), qint64(1));
    const QCanBusFrame heard = peer->readFrame();
    QCOMPARE(heard.frameId(), 0x1FFFFFFFu);
    QCOMPARE(heard.payload(), QByteArray::fromHex("01"));
    QCOMPARE(readLine(raw), QByteArray("536870911#X#01\n"));

    QCanBusFrame said(0x10BFE004, QByteArray::fromHex("FF00"));
    said.setExtendedFrameFormat(true);
    QVERIFY(peer->writeFrame(said));
    // The plugin writes when this thread's events run.
    QVERIFY(QTest::qWaitFor(
        [&] { return sim.waitForRx(DevSim::frameIs(0x10BFE004, QByteArray::fromHex("FF00")), 50).has_value(); }));
    QCOMPARE(readLine(raw), QByteArray("281010180#X#ff00\n"));
    peer->disconnectDevice();
}

void tst_SimulatedLine::theBusIsTheSimulators()
{
    DevSim sim;
    QVERIFY(sim.isReady());
    // A second simulator on the same port would play its devices into this one's exchange.
    QProcess second;
    second.start(QStringLiteral(TORNEL_BIN_DIR "/tornel-devsim"),
                 {QStringLiteral("--port"), QString::number(sim.port())});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(second.readAllStandardOutput().startsWith("failed port taken"));
}

// A peer floods the bus while the simulator's driver reads none of its "rx" lines, as a test
// does while the program busy-waits for a reply: the simulator goes on passing frames between
// the peers. No event loop runs here until the end, so nothing drains the simulator's output.
void tst_SimulatedLine::aFloodNobodyReadsOfStopsNoRelay()
{
    DevSim sim;
    QVERIFY(sim.isReady());
    QTcpSocket flooder;
    QTcpSocket listener;
    for (QTcpSocket *socket : {&flooder, &listener}) {
        socket->connectToHost(QHostAddress::LocalHost, sim.port());
        QVERIFY(socket->waitForConnected(5000));
        socket->write("connect:can0\n");
        QVERIFY(socket->waitForBytesWritten(5000));
    }
    // Far more "rx" lines than a pipe holds.
    const int frames = 20000;
    QByteArray flood;
    for (int i = 0; i < frames; ++i)
        flood += "can0:" + QByteArray::number(0x10000000 + i) + "#X#0102030405060708\n";
    flooder.write(flood);

    int heard = 0;
    QDeadlineTimer deadline(60000);
    while (heard < frames && !deadline.hasExpired()) {
        if (flooder.bytesToWrite() > 0)
            flooder.waitForBytesWritten(10);
        if (!listener.canReadLine() && !listener.waitForReadyRead(10))
            continue;
        while (listener.canReadLine()) {
            listener.readLine();
            ++heard;
        }
    }
    QCOMPARE(heard, frames);
    // Every line the simulator held back reaches its driver afterwards.
    QVERIFY(sim.waitForRx(DevSim::frameIs(0x10000000 + frames - 1, QByteArray::fromHex("0102030405060708")), 30000)
                .has_value());
}

QTEST_GUILESS_MAIN(tst_SimulatedLine)
#include "tst_SimulatedLine.moc"
