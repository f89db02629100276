// The refusing stand-in adapter: chosen frames come back refused with their code and never
// reach the bus; every other frame goes through to the simulated line.

#include "link/UsbCan.h"
#include "support/DevSim.h"
#include "support/RefusingAdapter.h"

#include <QTest>
#include <memory>

class tst_RefusingAdapter : public QObject {
    Q_OBJECT

private slots:
    void refusesChosenFramesOnly()
    {
        DevSim sim;
        QVERIFY(sim.isReady());
        RefusingAdapter adapter;
        CUsbCan can;
        QVERIFY(can.LoadDll());
        QCOMPARE(can.Connect(), 0);

        adapter.refuse(QStringLiteral("eeff0100"), QStringLiteral("0105"), 2, 9);
        QCOMPARE(can.Send(QStringLiteral("EEFF0100010500")), 9);
        QCOMPARE(can.Send(QStringLiteral("EEFF0100010600")), 0); // other data: sent
        QCOMPARE(can.Send(QStringLiteral("EEFF0100010500")), 9);
        QCOMPARE(can.Send(QStringLiteral("EEFF0100010500")), 0); // refused twice, then sent
        QCOMPARE(adapter.refusedCount(), 2);

        const auto first = sim.waitForRx([](const DevSim::Frame &) { return true; });
        QVERIFY(first);
        QCOMPARE(first->data, QByteArray::fromHex("010600"));
        const auto second = sim.waitForRx([](const DevSim::Frame &) { return true; });
        QVERIFY(second);
        QCOMPARE(second->data, QByteArray::fromHex("010500"));
        can.Disconnect();
        can.UnloadDll();
    }
};

QTEST_GUILESS_MAIN(tst_RefusingAdapter)
#include "tst_RefusingAdapter.moc"
