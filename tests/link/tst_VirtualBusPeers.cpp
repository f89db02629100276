// The adapter library on a virtual bus that is not the simulator's: nothing on the port, a
// service of another kind, and a bus that hands on whatever anyone writes.

#include "UsbCAN.h"
#include "link/UsbCan.h"
#include "platform/ProgramDir.h"
#include "support/BadBusLines.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>

namespace {

// A TCP service on a free port of 127.0.0.1, in a thread of its own: the library's connect
// holds the test's thread until it knows. `answer` hears each connection open (an empty line)
// and then each line it receives.
class TcpService : public QThread {
public:
    using Answer = std::function<void(QTcpSocket &connection, const QByteArray &line)>;

    explicit TcpService(Answer answer) : answer_(std::move(answer))
    {
        start();
        listening_.acquire();
    }
    ~TcpService() override
    {
        quit();
        wait();
    }

    QByteArray bus() const { return "virtualcan:tcp://127.0.0.1:" + QByteArray::number(port_) + "/can0"; }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port_ = server.serverPort();
        connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *connection = server.nextPendingConnection()) {
                answer_(*connection, QByteArray());
                connect(connection, &QIODevice::readyRead, connection, [this, connection] {
                    while (connection->canReadLine())
                        answer_(*connection, connection->readLine().trimmed());
                });
            }
        });
        listening_.release();
        exec();
    }

private:
    Answer answer_;
    QSemaphore listening_;
    quint16 port_ = 0;
};

// A bus as Qt's plugin carries it, down to handing on `line` to whoever joins: it hangs up on
// a goodbye, and greets a peer that joins channel can0 with `line` and then one good frame,
// 10BFE004 with the data FF 01.
TcpService::Answer believingBus(const QByteArray &line)
{
    return [line](QTcpSocket &connection, const QByteArray &received) {
        if (received.startsWith("disconnect:"))
            connection.disconnectFromHost();
        else if (received == "connect:can0")
            connection.write(line + "281010180#X#ff01\n");
    };
}

} // namespace

Q_DECLARE_METATYPE(TcpService::Answer)

class tst_VirtualBusPeers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void connectFailsWithoutABus_data();
    void connectFailsWithoutABus();
    void badLinesFromTheBusAreDropped_data();
    void badLinesFromTheBusAreDropped();

private:
    CUsbCan can_;
};

void tst_VirtualBusPeers::initTestCase()
{
    ProgramDir::setPath(QStringLiteral(TORNEL_BIN_DIR));
    QVERIFY(can_.LoadDll());
}

void tst_VirtualBusPeers::cleanup()
{
    can_.Disconnect();
    can_.Log.clear();
}

void tst_VirtualBusPeers::connectFailsWithoutABus_data()
{
    QTest::addColumn<TcpService::Answer>("answer");
    QTest::addColumn<int>("code");
    QTest::newRow("nothing on the port") << TcpService::Answer() << int(USBCAN_CONNECT_FAILED);
    QTest::newRow("a service that greets") << TcpService::Answer([](QTcpSocket &connection, const QByteArray &line) {
        if (line.isEmpty())
            connection.write("220 mail.example ESMTP\r\n");
    }) << int(USBCAN_NOT_A_BUS);
    QTest::newRow("a service that answers and hangs up")
        << TcpService::Answer([](QTcpSocket &connection, const QByteArray &line) {
               if (!line.isEmpty()) {
                   connection.write("HTTP/1.1 400 Bad Request\r\n\r\n");
                   connection.disconnectFromHost();
               }
           })
        << int(USBCAN_NOT_A_BUS);
    QTest::newRow("a service that stays silent")
        << TcpService::Answer([](QTcpSocket &, const QByteArray &) {}) << int(USBCAN_NOT_A_BUS);
}

void tst_VirtualBusPeers::connectFailsWithoutABus()
{
    QFETCH(TcpService::Answer, answer);
    QFETCH(int, code);
    QByteArray bus = "virtualcan:tcp://127.0.0.1:1/can0";
    std::unique_ptr<TcpService> service;
    if (answer) {
        service = std::make_unique<TcpService>(answer);
        bus = service->bus();
    }
    qputenv("USBCAN_BUS", bus);
    QCOMPARE(can_.Connect(), code);
    QVERIFY(!can_.Connected);
}

void tst_VirtualBusPeers::badLinesFromTheBusAreDropped_data()
{
    addBadBusLineRows();
}

void tst_VirtualBusPeers::badLinesFromTheBusAreDropped()
{
    QFETCH(QByteArray, line);
    const TcpService bus(believingBus(relayedPart(line)));
    qputenv("USBCAN_BUS", bus.bus());
    QCOMPARE(can_.Connect(), int(USBCAN_OK));
    // The good frame comes after the bad line: once it is in, the bad line has been read.
    QTRY_VERIFY_WITH_TIMEOUT((can_.ReceiveAll(can_.Log), !can_.Log.isEmpty()), 30000);
    QCOMPARE(can_.Log.size(), 1);
    QCOMPARE(can_.Log[0].Id, (TextId{0x85, 0xFF, 0x00, 0x04}));
    QCOMPARE(can_.Log[0].Data[0], uint8_t(0xFF));
    QCOMPARE(can_.Log[0].Data[1], uint8_t(0x01));
}

QTEST_GUILESS_MAIN(tst_VirtualBusPeers)
#include "tst_VirtualBusPeers.moc"
