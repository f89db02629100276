// Loading the adapter library and the calls the link makes into it, seen through stand-in
// libraries that record them.

#include "app/Settings.h"
#include "link/PaketRowSink.h"
#include "link/UsbCan.h"
#include "platform/ProgramDir.h"
#include "support/ModalAnswerer.h"
#include "support/ResidentMemory.h"

#include <QLibrary>
#include <QTest>

namespace {

// Checks how the link loads the adapter library and what it hands to it, by pointing the program
// folder at test libraries built beside this executable. One library records every call it takes;
// FakeCalls opens that same file by path, so it reaches the instance the link loaded, reads its
// counters and sets its next results. Those counters live for the whole process, so each test
// reads a count before acting and compares the difference. Title must equal the display name set
// in initTestCase, since the load-failure box is checked against it.
const QString Title = QStringLiteral("ТОРНЕЛ-программатор");
const QString LoadFailure =
    QStringLiteral("Не удалось загрузить библиотеку 'libUsbCAN.so' для связи через USB с CAN-протоколом ");

// Path of a folder placed next to the test executable, so the result does not depend on the
// working directory.
QString standIn(const char *name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// Keeps only the text and action columns of each row, in the order they were written.
struct Rows : PaketRowSink {
    QStringList actions;
    QStringList data;
    void AddPaketRow(const QString &, const QString &, const QString &text, const QString &action) override
    {
        data << text;
        actions << action;
    }
};

// The recording stand-in's own report of the calls it took.
struct FakeCalls {
    // Same path the link opens once ProgramDir points at the fake-usbcan folder, so the dynamic
    // loader hands back the library already loaded and both sides share its state.
    QLibrary library{standIn("fake-usbcan") + QStringLiteral("/DLL/libUsbCAN.so")};

    void setConnectResult(int32_t code)
    {
        reinterpret_cast<void (*)(int32_t)>(library.resolve("FakeUsbCan_SetConnectResult"))(code);
    }
    // Returns how many connect calls the library took and copies the recorded device, rate and two
    // reserved bytes into the given variables.
    int connects(uint8_t &device, uint16_t &rate, uint8_t (&reserved)[2])
    {
        return reinterpret_cast<int (*)(uint8_t *, uint16_t *, uint8_t *)>(library.resolve("FakeUsbCan_ConnectCalls"))(
            &device, &rate, reserved);
    }
    int disconnects() { return reinterpret_cast<int (*)()>(library.resolve("FakeUsbCan_DisconnectCalls"))(); }
    void setLost(uint32_t count) { reinterpret_cast<void (*)(uint32_t)>(library.resolve("FakeUsbCan_SetLost"))(count); }
    void setBacklog(uint32_t count)
    {
        reinterpret_cast<void (*)(uint32_t)>(library.resolve("FakeUsbCan_SetBacklog"))(count);
    }
};

} // namespace

class tst_UsbCanLoading : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void failsToLoad_data();
    void failsToLoad();
    void connectPassesTheSettings();
    void connectedFollowsTheLastConnect();
    void disconnectOnlyWhenConnected();
    void lostFramesAreShown();
    void drainedBacklogIsGivenBack();
};

void tst_UsbCanLoading::initTestCase()
{
    // The failure box's caption is compared against Title below, so the display name is set once
    // before any test runs.
    QApplication::setApplicationDisplayName(Title);
}

void tst_UsbCanLoading::failsToLoad_data()
{
    QTest::addColumn<QString>("folder");
    // A folder that does not exist, and a folder whose library loads but lacks a needed export;
    // both must end in the same single message.
    QTest::newRow("no library") << QStringLiteral("/nonexistent/tornel");
    QTest::newRow("library lacking an export") << standIn("incomplete-usbcan");
}

void tst_UsbCanLoading::failsToLoad()
{
    QFETCH(QString, folder);
    ProgramDir::setPath(folder);
    // Answers the modal box with OK so LoadDll can return; the answerer also records each window
    // it saw.
    ModalAnswerer answerer;
    answerer.click(QStringLiteral("OK"));
    CUsbCan can;
    QVERIFY(!can.LoadDll());
    QCOMPARE(answerer.windows().size(), 1);
    QCOMPARE(answerer.windows()[0].caption, Title);
    QCOMPARE(answerer.windows()[0].text, LoadFailure);
    QVERIFY(!can.IsLoaded());

    // The program goes on without the adapter.
    Rows rows;
    // After a failed load every call still returns: Connect and Send give a nonzero code, Send
    // still writes an error row, ReceiveAll takes nothing and Disconnect reports success.
    can.SetRowSink(&rows);
    QVERIFY(can.Connect() != 0);
    QVERIFY(!can.Connected);
    QVERIFY(can.Send(QStringLiteral("85FF0004FF00")) != 0);
    QCOMPARE(rows.actions, QStringList{QStringLiteral("  (Ошибка)")});
    QCOMPARE(can.ReceiveAll(can.Log), 0);
    QCOMPARE(can.Disconnect(), 0);
}

void tst_UsbCanLoading::connectPassesTheSettings()
{
    ProgramDir::setPath(standIn("fake-usbcan"));
    CUsbCan can;
    QVERIFY(can.LoadDll());
    // Only the low byte of the device number reaches the library, so 0x1203 arrives as 0x03; the
    // rate is the largest uint16_t value and must pass whole.
    Usb_NoDevice = 0x1203;
    Can_BaudRate = 65535;
    QCOMPARE(can.Connect(), 0);
    FakeCalls fake;
    uint8_t device = 0;
    uint16_t rate = 0;
    uint8_t reserved[2] = {};
    QVERIFY(fake.connects(device, rate, reserved) >= 1);
    QCOMPARE(device, uint8_t(0x03));
    QCOMPARE(rate, uint16_t(65535));
    // Both reserved bytes are expected to be 1 whatever the settings hold.
    QCOMPARE(reserved[0], uint8_t(1));
    QCOMPARE(reserved[1], uint8_t(1));
    can.Disconnect();
    // These are process-wide settings; they are set back so later tests see 1 and 50.
    Usb_NoDevice = 1;
    Can_BaudRate = 50;
}

void tst_UsbCanLoading::connectedFollowsTheLastConnect()
{
    ProgramDir::setPath(standIn("fake-usbcan"));
    CUsbCan can;
    QVERIFY(can.LoadDll());
    FakeCalls fake;
    uint8_t device;
    uint16_t rate;
    uint8_t reserved[2];
    // Read before connecting because the counter keeps counting across tests.
    const int before = fake.connects(device, rate, reserved);

    QCOMPARE(can.Connect(), 0);
    QVERIFY(can.Connected);
    // The next connect reports code 3; Connect returns it and clears Connected, and a later
    // success sets it again, so Connected follows only the most recent call.
    fake.setConnectResult(3);
    QCOMPARE(can.Connect(), 3);
    QVERIFY(!can.Connected);
    fake.setConnectResult(0);
    QCOMPARE(can.Connect(), 0);
    QVERIFY(can.Connected);
    // All three calls reached the library, including the one made while already connected.
    QCOMPARE(fake.connects(device, rate, reserved), before + 3);
    can.Disconnect();
}

void tst_UsbCanLoading::disconnectOnlyWhenConnected()
{
    ProgramDir::setPath(standIn("fake-usbcan"));
    CUsbCan can;
    QVERIFY(can.LoadDll());
    FakeCalls fake;
    const int before = fake.disconnects();
    // Not connected yet, so Disconnect returns 0 without calling the library.
    QCOMPARE(can.Disconnect(), 0);
    QCOMPARE(fake.disconnects(), before);

    QCOMPARE(can.Connect(), 0);
    QCOMPARE(can.Disconnect(), 0);
    QVERIFY(!can.Connected);
    QCOMPARE(fake.disconnects(), before + 1);
    // A second disconnect after the first is again a no-op for the library.
    QCOMPARE(can.Disconnect(), 0);
    QCOMPARE(fake.disconnects(), before + 1);
}

// Frames the library's full queue pushed out are no silent gap: the drain that learns of them
// writes a row saying how many, counts them, and says it once.
void tst_UsbCanLoading::lostFramesAreShown()
{
    ProgramDir::setPath(standIn("fake-usbcan"));
    CUsbCan can;
    QVERIFY(can.LoadDll());
    QCOMPARE(can.Connect(), 0);
    Rows rows;
    can.SetRowSink(&rows);
    FakeCalls fake;
    // The library reports 52000 lost frames to the next drain, which must write one row naming the
    // count and add it to FramesLost.
    fake.setLost(52000);
    QCOMPARE(can.ReceiveAll(can.Log), 0);
    QCOMPARE(rows.data, QStringList{QStringLiteral("Потеряно кадров: 52000")});
    QCOMPARE(rows.actions, QStringList{QStringLiteral("  (Переполнен буфер приёма адаптера)")});
    QCOMPARE(can.FramesLost(), uint64_t(52000));
    // No new loss here, so this drain writes no row; a later loss of 3 adds a row and brings the
    // total to 52003.
    can.ReceiveAll(can.Log);
    QCOMPARE(rows.actions.size(), 1);
    fake.setLost(3);
    can.ReceiveAll(can.Log);
    QCOMPARE(rows.data.last(), QStringLiteral("Потеряно кадров: 3"));
    QCOMPARE(can.FramesLost(), uint64_t(52003));
    can.Disconnect();
}

// Frames that waited in the library leave their memory free but resident once fetched: the
// drain that empties a large backlog hands it back to the system.
void tst_UsbCanLoading::drainedBacklogIsGivenBack()
{
#ifdef __SANITIZE_ADDRESS__
    // Under AddressSanitizer freed blocks are not returned to the system, so the resident-size
    // check cannot hold.
    QSKIP("AddressSanitizer holds freed memory in a quarantine of its own");
#endif
    ProgramDir::setPath(standIn("fake-usbcan"));
    CUsbCan can;
    QVERIFY(can.LoadDll());
    QCOMPARE(can.Connect(), 0);
    FakeCalls fake;
    // Four times the give-back threshold, so the drain passes it several times.
    constexpr uint32_t Frames = 4 * CUsbCan::GiveBackAfterFrames;
    const qint64 before = ResidentMemory::bytes();
    fake.setBacklog(Frames);
    // Resident growth from the library holding the backlog; the check below makes sure it is large
    // enough to measure against.
    const qint64 backlog = ResidentMemory::bytes() - before;
    QVERIFY2(backlog >= qint64(Frames) * 14 / 2, qPrintable(QString::number(backlog)));
    PaketLog log;
    // ReceiveAll returns how many frames it appended, so the whole backlog must come out in this
    // one call.
    QCOMPARE(can.ReceiveAll(log), int(Frames));
    // What the log took is held, and nothing more.
    const qint64 kept = ResidentMemory::bytes() - before - log.capacity() * qint64(sizeof(TPaket));
    // Passes only if, after taking away the log's own storage, less than half of the backlog's
    // growth is still resident.
    QVERIFY2(kept < backlog / 2, qPrintable(QStringLiteral("%1 of %2").arg(kept).arg(backlog)));
    can.Disconnect();
}

// QTEST_MAIN creates a QApplication, which the modal message box in failsToLoad needs.
QTEST_MAIN(tst_UsbCanLoading)
#include "tst_UsbCanLoading.moc"
