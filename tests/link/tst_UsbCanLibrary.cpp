// The adapter library's contract, called the way the program calls it. The test runs without
// a QCoreApplication: the library must not need the host's event loop.

#include "UsbCAN.h"
#include "support/DevSim.h"

#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QTest>
#include <array>

namespace {

const QString LibraryPath = QStringLiteral(TORNEL_BIN_DIR "/DLL/libUsbCAN.so");

// The library's four functions, looked up by name as the program does.
struct UsbCanLibrary {
    QLibrary library{LibraryPath};
    decltype(&DLL_Device_Connect) connect = nullptr;
    decltype(&DLL_Device_Disconnect) disconnect = nullptr;
    decltype(&DLL_Rx_Buffer_Data) receive = nullptr;
    decltype(&DLL_Tx_Data) send = nullptr;

    bool load()
    {
        if (!library.load())
            return false;
        connect = reinterpret_cast<decltype(connect)>(library.resolve("DLL_Device_Connect"));
        disconnect = reinterpret_cast<decltype(disconnect)>(library.resolve("DLL_Device_Disconnect"));
        receive = reinterpret_cast<decltype(receive)>(library.resolve("DLL_Rx_Buffer_Data"));
        send = reinterpret_cast<decltype(send)>(library.resolve("DLL_Tx_Data"));
        return connect && disconnect && receive && send;
    }
};

using Buffer = std::array<uint8_t, 14>;

// Frames travel through another process; give them a moment to arrive.
bool receiveWithin(UsbCanLibrary &can, Buffer &buffer, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (can.receive(buffer.data(), 0))
            return true;
        QTest::qSleep(1);
    }
    return false;
}

// The bus forwards frames to a peer once it has taken in the peer's greeting, which the
// peer's first frame follows: seen by the simulator, the library is surely on the bus.
bool joined(UsbCanLibrary &can, DevSim &sim)
{
    return can.send(0x00204064, nullptr, 0) == USBCAN_OK && sim.waitForRx(DevSim::frameIs(0x00204064, QByteArray()));
}

// Connected to the simulator's bus and heard on it.
bool onTheBus(UsbCanLibrary &can, DevSim &sim)
{
    return sim.isReady() && can.connect(1, 50, 1, 1) == USBCAN_OK && joined(can, sim);
}

// Sends `count` frames with identifier `rawId`, numbered in their two data bytes.
bool sendNumbered(UsbCanLibrary &can, uint32_t rawId, int count)
{
    for (int n = 0; n < count; ++n) {
        const uint8_t data[2] = {uint8_t(n >> 8), uint8_t(n)};
        if (can.send(rawId, data, 2) != USBCAN_OK)
            return false;
    }
    return true;
}

// Whether the simulator saw the `count` numbered frames of `rawId`, each once and in order.
bool receivedInOrder(DevSim &sim, uint32_t rawId, int count)
{
    const QByteArray last = QByteArray::fromHex(QByteArray::number(count - 1, 16).rightJustified(4, '0'));
    if (!sim.waitForRx(DevSim::frameIs(rawId, last), 10000))
        return false;
    int next = 0;
    for (const DevSim::Frame &frame : sim.received()) {
        if (frame.id != rawId)
            continue;
        if (frame.data.size() != 2 || (uint8_t(frame.data[0]) << 8 | uint8_t(frame.data[1])) != next) {
            qWarning("frame %d of %08X came as %s", next, rawId, frame.data.toHex().constData());
            return false;
        }
        ++next;
    }
    return next == count;
}

bool mapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

class tst_UsbCanLibrary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    // First: a connect that loads one of Qt's bus plugins keeps SerialBus loaded by itself.
    void canBusObjectOutlivesAnUnload();
    void connectFailures_data();
    void connectFailures();
    void sendRefusals();
    void manyFramesKeepTheirOrder();
    void aLostBusFailsLaterSends();
    void queuedFramesGoOutBeforeTheChannelCloses_data();
    void queuedFramesGoOutBeforeTheChannelCloses();
    void exchangeWithTheBus();
    void onlyExtendedDataFramesAreHandedOut();
    void reconnectKeepsOneChannel();
    void failedReconnectClosesTheOldChannel();
    void unloadWhileConnected();
    void hostEndsWhileConnected_data();
    void hostEndsWhileConnected();

private:
    UsbCanLibrary can_;
};

void tst_UsbCanLibrary::initTestCase()
{
    QVERIFY(QCoreApplication::instance() == nullptr);
    QVERIFY2(can_.load(), qPrintable(can_.library.errorString()));
}

void tst_UsbCanLibrary::cleanup()
{
    can_.disconnect();
}

void tst_UsbCanLibrary::connectFailures_data()
{
    QTest::addColumn<QByteArray>("bus");
    QTest::addColumn<int>("code");
    QTest::newRow("no colon") << QByteArray("virtualcan") << int(USBCAN_BAD_BUS_SETTING);
    QTest::newRow("no interface") << QByteArray("virtualcan:") << int(USBCAN_BAD_BUS_SETTING);
    QTest::newRow("no such plugin") << QByteArray("nosuchplugin:can0") << int(USBCAN_NO_SUCH_PLUGIN);
    QTest::newRow("no such interface") << QByteArray("virtualcan:tcp://127.0.0.1:1/can7")
                                       << int(USBCAN_NO_SUCH_INTERFACE);
    QTest::newRow("does not connect") << QByteArray("socketcan:tornelnone0") << int(USBCAN_CONNECT_FAILED);
}

void tst_UsbCanLibrary::connectFailures()
{
    QFETCH(QByteArray, bus);
    QFETCH(int, code);
    qputenv("USBCAN_BUS", bus);
    QCOMPARE(can_.connect(1, 50, 1, 1), code);
    const uint8_t data[1] = {0};
    QCOMPARE(can_.send(0x10BFE004, data, 1), int(USBCAN_NOT_CONNECTED));
    QCOMPARE(can_.disconnect(), int(USBCAN_OK));
}

void tst_UsbCanLibrary::sendRefusals()
{
    const uint8_t data[9] = {};
    QCOMPARE(can_.send(0x10BFE004, data, 8), int(USBCAN_NOT_CONNECTED));

    DevSim sim;
    QVERIFY(sim.isReady());
    QCOMPARE(can_.connect(1, 50, 1, 1), int(USBCAN_OK));
    QCOMPARE(can_.send(0x10BFE004, data, 9), int(USBCAN_FRAME_REFUSED));
    QCOMPARE(can_.send(0x10BFE004, data, -1), int(USBCAN_FRAME_REFUSED));
    QCOMPARE(can_.send(0x20000000, data, 1), int(USBCAN_FRAME_REFUSED));
    QCOMPARE(can_.send(0x10BFE004, nullptr, 1), int(USBCAN_FRAME_REFUSED));
    QCOMPARE(can_.send(0x1FFFFFFF, data, 0), int(USBCAN_OK));
    QVERIFY(sim.waitForRx(DevSim::frameIs(0x1FFFFFFF, QByteArray())));
    QCOMPARE(sim.command(QStringLiteral("count")), QStringLiteral("ok 1"));
}

// Sends return before their frames are written; more frames than the queue holds still go out
// each once, in the order sent.
void tst_UsbCanLibrary::manyFramesKeepTheirOrder()
{
    DevSim sim;
    QVERIFY(onTheBus(can_, sim));
    QVERIFY(sendNumbered(can_, 0x00300000, 5000));
    QVERIFY(receivedInOrder(sim, 0x00300000, 5000));
}

// A cut line is not a queue to fill: once the bus is gone every send fails, until a connect.
void tst_UsbCanLibrary::aLostBusFailsLaterSends()
{
    {
        DevSim sim;
        QVERIFY(onTheBus(can_, sim));
        QCOMPARE(sim.command(QStringLiteral("quit")), QStringLiteral("ok"));
    }
    const uint8_t data[1] = {0x01};
    int32_t code = USBCAN_OK;
    const QDeadlineTimer deadline(10000);
    while (code == USBCAN_OK && !deadline.hasExpired()) {
        code = can_.send(0x00000001, data, 1);
        QTest::qSleep(1);
    }
    QCOMPARE(code, int(USBCAN_NOT_CONNECTED));
    QCOMPARE(can_.send(0x00000001, data, 1), int(USBCAN_NOT_CONNECTED));
    // Said by a send already: the disconnect has nothing more to tell.
    QCOMPARE(can_.disconnect(), int(USBCAN_OK));

    DevSim sim;
    QVERIFY(sim.isReady());
    QCOMPARE(can_.connect(1, 50, 1, 1), int(USBCAN_OK));
    QCOMPARE(can_.send(0x00000002, data, 1), int(USBCAN_OK));
    QVERIFY(sim.waitForRx(DevSim::frameIs(0x00000002, QByteArray::fromHex("01"))));
}

void tst_UsbCanLibrary::queuedFramesGoOutBeforeTheChannelCloses_data()
{
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("disconnect") << false;
    QTest::newRow("reconnect") << true;
}

void tst_UsbCanLibrary::queuedFramesGoOutBeforeTheChannelCloses()
{
    QFETCH(bool, reconnect);
    DevSim sim;
    QVERIFY(onTheBus(can_, sim));
    QVERIFY(sendNumbered(can_, 0x00300000, 1000));
    QCOMPARE(reconnect ? can_.connect(1, 50, 1, 1) : can_.disconnect(), int(USBCAN_OK));
    QVERIFY(receivedInOrder(sim, 0x00300000, 1000));
}

void tst_UsbCanLibrary::exchangeWithTheBus()
{
    DevSim sim;
    QVERIFY(sim.isReady());
    Buffer buffer;
    QCOMPARE(can_.receive(buffer.data(), 0), uint8_t(0));
    QCOMPARE(can_.connect(1, 50, 1, 1), int(USBCAN_OK));

    const uint8_t data[8] = {0xFF, 0, 0, 0, 0, 0, 0, 0x5A};
    QCOMPARE(can_.send(0x10BFE004, data, 8), int(USBCAN_OK));
    QVERIFY(sim.waitForRx(DevSim::frameIs(0x10BFE004, QByteArray::fromHex("FF0000000000005A"))));

    QCOMPARE(sim.command(QStringLiteral("sendraw 021FE023 0102")), QStringLiteral("ok 021FE023 0102"));
    buffer.fill(0xEE);
    QVERIFY(receiveWithin(can_, buffer));
    const Buffer expected = {0x02, 0x1F, 0xE0, 0x23, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 2, 0};
    QCOMPARE(buffer, expected);
    QCOMPARE(can_.receive(buffer.data(), 0), uint8_t(0));
}

void tst_UsbCanLibrary::onlyExtendedDataFramesAreHandedOut()
{
    DevSim sim;
    QVERIFY(onTheBus(can_, sim));
    QCOMPARE(sim.command(QStringLiteral("sendstd 123 01")), QStringLiteral("ok 123 01"));
    QCOMPARE(sim.command(QStringLiteral("sendraw 00000123 02")), QStringLiteral("ok 00000123 02"));
    Buffer buffer;
    QVERIFY(receiveWithin(can_, buffer));
    QCOMPARE(buffer[3], uint8_t(0x23));
    QCOMPARE(buffer[4], uint8_t(0x02));
    QCOMPARE(can_.receive(buffer.data(), 0), uint8_t(0));
}

void tst_UsbCanLibrary::reconnectKeepsOneChannel()
{
    DevSim sim;
    QVERIFY(sim.isReady());
    QCOMPARE(can_.connect(1, 50, 1, 1), int(USBCAN_OK));
    QCOMPARE(can_.connect(1, 50, 1, 1), int(USBCAN_OK));
    const uint8_t data[1] = {0x01};
    QCOMPARE(can_.send(0x00000001, data, 1), int(USBCAN_OK));
    QVERIFY(sim.waitForRx(DevSim::frameIs(0x00000001, QByteArray::fromHex("01"))));

    // One channel on the bus: a frame from the simulator reaches the library once.
    QCOMPARE(sim.command(QStringLiteral("sendraw 00000002 02")), QStringLiteral("ok 00000002 02"));
    Buffer buffer;
    QVERIFY(receiveWithin(can_, buffer));
    QCOMPARE(buffer[3], uint8_t(0x02));
    QVERIFY(!receiveWithin(can_, buffer, 200));
}

void tst_UsbCanLibrary::failedReconnectClosesTheOldChannel()
{
    DevSim sim;
    QVERIFY(sim.isReady());
    QCOMPARE(can_.connect(1, 50, 1, 1), int(USBCAN_OK));
    qputenv("USBCAN_BUS", "nosuchplugin:can0");
    QCOMPARE(can_.connect(1, 50, 1, 1), int(USBCAN_NO_SUCH_PLUGIN));
    const uint8_t data[1] = {0x01};
    QCOMPARE(can_.send(0x00000001, data, 1), int(USBCAN_NOT_CONNECTED));
    QCOMPARE(sim.command(QStringLiteral("count")), QStringLiteral("ok 0"));
}

void tst_UsbCanLibrary::unloadWhileConnected()
{
    {
        DevSim sim;
        QVERIFY(sim.isReady());
        QCOMPARE(can_.connect(1, 50, 1, 1), int(USBCAN_OK));
        QVERIFY(can_.library.unload());
        QVERIFY(!mapped("libUsbCAN.so"));
    }
    // Loaded again, it works again.
    DevSim sim;
    QVERIFY(sim.isReady());
    QVERIFY(can_.load());
    QCOMPARE(can_.connect(1, 50, 1, 1), int(USBCAN_OK));
    const uint8_t data[2] = {0xAB, 0xCD};
    QCOMPARE(can_.send(0x00000003, data, 2), int(USBCAN_OK));
    QVERIFY(sim.waitForRx(DevSim::frameIs(0x00000003, QByteArray::fromHex("ABCD"))));
}

// Qt makes its CAN bus object once per process, at a connect to any bus but the virtual one,
// and never frees it: unloading the library must not take Qt's SerialBus, and with it the only
// pointer to that object, away.
void tst_UsbCanLibrary::canBusObjectOutlivesAnUnload()
{
    qputenv("USBCAN_BUS", "nosuchplugin:can0");
    QCOMPARE(can_.connect(1, 50, 1, 1), int(USBCAN_NO_SUCH_PLUGIN));
    QVERIFY(can_.library.unload());
    const bool unloaded = !mapped("libUsbCAN.so");
    const bool busKept = mapped("libQt6SerialBus.so");
    QVERIFY(can_.load());
    QVERIFY(unloaded);
    QVERIFY(busKept);
}

void tst_UsbCanLibrary::hostEndsWhileConnected_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("no application object") << "bare";
    QTest::newRow("application object gone first") << "app";
}

void tst_UsbCanLibrary::hostEndsWhileConnected()
{
    QFETCH(QString, mode);
    DevSim sim;
    QVERIFY(sim.isReady());
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(QStringLiteral(USBCAN_EXIT_HOST), {LibraryPath, mode});
    QVERIFY(host.waitForFinished(10000));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
    QVERIFY(receivedInOrder(sim, 0x124, 500));
    QVERIFY(sim.waitForRx(DevSim::frameIs(0x123, QByteArray::fromHex("07"))));
}

QTEST_APPLESS_MAIN(tst_UsbCanLibrary)
#include "tst_UsbCanLibrary.moc"
