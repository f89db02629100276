// The link against a peer that is not ours: Qt's canbusutil listens on the simulator's bus and
// prints what the program sends.

#include "link/UsbCan.h"
#include "platform/ProgramDir.h"
#include "support/DevSim.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString CanBusUtil = QStringLiteral("/usr/lib/qt6/bin/canbusutil");

// canbusutil's lines: "10BFE004   [8]  FF 00 00 00 00 00 00 00".
class Listener {
public:
    explicit Listener(const QString &interfaceName)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Turns off the Qt CAN bus logging categories in the child, keeping the plugin's own
        // messages out of what is read back.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.canbus*=false"));
        process_.setProcessEnvironment(environment);
        // Listens through the virtualcan plugin on the simulator's interface, so it sees the same
        // bus the program's link writes to.
        process_.start(CanBusUtil, {QStringLiteral("-l"), QStringLiteral("virtualcan"), interfaceName});
    }
    ~Listener()
    {
        // Killed, then waited for up to 3 s, so the child has ended before its QProcess is
        // destroyed.
        process_.kill();
        process_.waitForFinished(3000);
    }

    bool started() { return process_.waitForStarted(5000); }

    // The next frame printed, as "ID DATA" with the data bytes run together.
    QString nextFrame(int timeoutMs)
    {
        // Group 1 is the id, group 3 the bytes; the length in group 2 goes unused. "021FE023
        // [0]" leaves "021FE023 ", which trim() makes "021FE023".
        static const QRegularExpression line(QStringLiteral("^\\s*([0-9A-F]+)\\s+\\[(\\d+)\\]\\s*(.*)$"));
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            // Lines that don't match, such as headers or warnings, are skipped, and reading goes
            // on.
            while (process_.canReadLine()) {
                const QRegularExpressionMatch match = line.match(QString::fromLatin1(process_.readLine()).trimmed());
                if (match.hasMatch())
                    return (match.captured(1) + QLatin1Char(' ') + match.captured(3).remove(QLatin1Char(' ')))
                        .trimmed();
            }
            // Never waits less than 1 ms, so the -1 that QProcess reads as no timeout is never
            // passed.
            process_.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        }
        // An empty result means nothing arrived before the deadline; the drain loop below stops on
        // it.
        return QString();
    }

private:
    QProcess process_;
};

} // namespace

class tst_CanBusUtilPeer : public QObject {
    Q_OBJECT

private slots:
    void peerSeesWhatTheProgramSends();
};

void tst_CanBusUtilPeer::peerSeesWhatTheProgramSends()
{
    if (!QFile::exists(CanBusUtil))
        QSKIP("canbusutil is not installed");
    DevSim sim;
    QVERIFY(sim.isReady());
    Listener listener(sim.interfaceName());
    QVERIFY(listener.started());
    // canbusutil joins the bus in its own time: the simulator calls until it answers.
    bool joined = false;
    // At most 100 tries of 100 ms each, about ten seconds in all.
    for (int attempt = 0; attempt < 100 && !joined; ++attempt) {
        QVERIFY(sim.command(QStringLiteral("sendraw 1FFFFFFF")).startsWith(QLatin1String("ok")));
        joined = listener.nextFrame(100) == QLatin1String("1FFFFFFF");
    }
    QVERIFY(joined);
    // Drains echoes of 1FFFFFFF left by earlier tries, so none is read as one of the program's
    // frames.
    while (!listener.nextFrame(100).isEmpty()) {
    }

    ProgramDir::setPath(QStringLiteral(TORNEL_BIN_DIR));
    CUsbCan can;
    QVERIFY(can.LoadDll());
    QCOMPARE(can.Connect(), 0);
    for (const char *text : {"85FF0004FF00000000000000", "10FF0103", "85FF000403F", "EFFF0A00010203040506070809"})
        QCOMPARE(can.Send(QLatin1String(text)), 0);
    QCOMPARE(listener.nextFrame(5000), QStringLiteral("10BFE004 FF00000000000000"));
    QCOMPARE(listener.nextFrame(5000), QStringLiteral("021FE023"));
    QCOMPARE(listener.nextFrame(5000), QStringLiteral("10BFE004 03"));
    // The last text carries nine data bytes after its id, but the peer sees only the first eight.
    QCOMPARE(listener.nextFrame(5000), QStringLiteral("1DFFE140 0102030405060708"));
    QCOMPARE(can.Disconnect(), 0);
}

QTEST_GUILESS_MAIN(tst_CanBusUtilPeer)
#include "tst_CanBusUtilPeer.moc"
