// The service tools' frame texts, the firmware test of the automatic increment, and how list
// entries read back their name and address.

#include "catalogue/DeviceSearch.h"
#include "service/ServiceFrames.h"

#include <QTest>

using namespace ServiceFrames;

// Pure functions are checked here without any simulator or window. Frames are compared as hex
// text: eight digits of id, then sixteen of data.
class ServiceFramesTest : public QObject {
    Q_OBJECT
private slots:
    // Adjacent literals join the id and data halves into one string. Row names count addresses
    // from 1, while the arguments are one less: "5 to 9" passes 0x04 and 0x08, and "to 12" passes
    // 0x0B.
    void frameTexts_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("expected");
        QTest::newRow("version") << versionRequest(0x04)
                                 << "EFFF0400"
                                    "0000000000000000";
        QTest::newRow("device address 5 to 9") << deviceAddress(0x04, 0x08)
                                               << "00FF0400"
                                                  "0800000000000000";
        QTest::newRow("end at the new address") << deviceAddressEnd(0x08)
                                                << "02FF0800"
                                                   "0000000000000000";
        QTest::newRow("detector without address to 12")
            << lineDeviceAddress(0x00, LineDevice::Detector, 0x0B, oldAddressByte(0))
            << "00FF0001"
               "0B64000000000000";
        QTest::newRow("module 3 to 4") << lineDeviceAddress(0x01, LineDevice::Module, 0x03, oldAddressByte(3))
                                       << "00FF0102"
                                          "0302000000000000";
        QTest::newRow("confirm detector") << lineDeviceConfirmation(0x00, LineDevice::Detector, 0x0B)
                                          << "84FF0001"
                                             "0B00000000000000";
        QTest::newRow("confirm module") << lineDeviceConfirmation(0x7E, LineDevice::Module, 0x27)
                                        << "84FF7E02"
                                           "2700000000000000";
        // These rows fix the X values that tst_service_addresses.cpp reads back. Detector 1 is
        // 0x00 and detector 99 is 0x62; module 1 is 0x80 and module 40 is 0xA7.
        QTest::newRow("detector 1") << autoIncrement(0x00, autoIncrementByte(LineDevice::Detector, 1))
                                    << "00FF0003"
                                       "0000000000000000";
        QTest::newRow("detector 99") << autoIncrement(0x00, autoIncrementByte(LineDevice::Detector, 99))
                                     << "00FF0003"
                                        "6200000000000000";
        QTest::newRow("module 1") << autoIncrement(0x02, autoIncrementByte(LineDevice::Module, 1))
                                  << "00FF0203"
                                     "8000000000000000";
        QTest::newRow("module 40") << autoIncrement(0x02, autoIncrementByte(LineDevice::Module, 40))
                                   << "00FF0203"
                                      "A700000000000000";
        QTest::newRow("reset Торнел-А") << command(Command::FactoryReset, TornelA, 0x00)
                                        << "00FF0000"
                                           "000000FF00000000";
        QTest::newRow("restart Торнел-А") << command(Command::Restart, TornelA, 0x0A)
                                          << "00FF0A00"
                                             "0A00000100000000";
        QTest::newRow("reset Торнел-АСПТ") << command(Command::FactoryReset, TornelASPT, 0x01)
                                           << "87FF0100"
                                              "0000000000000000";
        QTest::newRow("restart Торнел-АСПТ-А") << command(Command::Restart, TornelASPTA, 0x02)
                                               << "88FF0200"
                                                  "0000000000000000";
        // A model that is neither Торнел-А nor Торнел-АСПТ-А gets the same frame as Торнел-АСПТ.
        // Address 200 is passed as 0xC7.
        QTest::newRow("reset at 200") << command(Command::FactoryReset, QStringLiteral("Торнел-Б"), 0xC7)
                                      << "87FFC700"
                                         "0000000000000000";
        // A trailing space makes the name differ from TornelA. The restart then takes the frame
        // used for other models, not the Торнел-А one.
        QTest::newRow("model names are whole") << command(Command::Restart, QStringLiteral("Торнел-А "), 0x00)
                                               << "88FF0000"
                                                  "0000000000000000";
    }

    void frameTexts()
    {
        QFETCH(QString, frame);
        QFETCH(QString, expected);
        QCOMPARE(frame, expected);
    }

    // The threshold is 3.0.11 inclusive, compared component by component in order. 3.1.0 passes
    // although its build, 0, is below 11. 2.9.99 fails although its build, 99, is above 11.
    void firmwareTest_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("build");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("3.0.10") << TornelA << 3 << 0 << 10 << false;
        QTest::newRow("3.0.11") << TornelA << 3 << 0 << 11 << true;
        QTest::newRow("3.1.0") << TornelA << 3 << 1 << 0 << true;
        QTest::newRow("4.0.0") << TornelA << 4 << 0 << 0 << true;
        QTest::newRow("2.9.99") << TornelA << 2 << 9 << 99 << false;
        // All zeros, meaning no version read yet, counts as too old for a Торнел-А.
        QTest::newRow("no version yet") << TornelA << 0 << 0 << 0 << false;
        QTest::newRow("АСПТ-А at any version") << TornelASPTA << 0 << 0 << 0 << true;
    }

    void firmwareTest()
    {
        QFETCH(QString, model);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, build);
        QFETCH(bool, allowed);
        // The int columns are narrowed to uint8_t to match the function's parameters. Every value
        // in the rows fits.
        QCOMPARE(allowsAutoIncrement(model, uint8_t(major), uint8_t(minor), uint8_t(build)), allowed);
    }

    // The program writes the entries; a name of the catalogue's may hold anything.
    void entriesReadBackWhole_data()
    {
        // The rows are names that contain a bracket, end in " <", or are empty. Each must come
        // back unchanged from the text the program writes.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("address");
        QTest::newRow("plain") << "Торнел-А" << 5;
        QTest::newRow("with a bracket") << "Пульт <резерв> №2" << 17;
        QTest::newRow("with \" <\" at its end") << "Б <" << 200;
        QTest::newRow("empty") << "" << 1;
    }

    void entriesReadBackWhole()
    {
        QFETCH(QString, name);
        QFETCH(int, address);
        // This is a round trip: the text built from the name and address must give back both parts
        // exactly.
        const QString text = DeviceSearch::entryText(name, address);
        QCOMPARE(DeviceSearch::entryName(text), name);
        QCOMPARE(DeviceSearch::entryAddress(text), address);
    }

    void entryWithoutAddress()
    {
        // A bracket without a number, or no bracket at all, gives address 0. A name without a
        // bracket is returned whole.
        QCOMPARE(DeviceSearch::entryAddress(QStringLiteral("Торнел-А <x>")), 0);
        QCOMPARE(DeviceSearch::entryAddress(QStringLiteral("Торнел-А")), 0);
        QCOMPARE(DeviceSearch::entryName(QStringLiteral("Торнел-А")), QStringLiteral("Торнел-А"));
    }
};

// No widgets are created here, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(ServiceFramesTest)
#include "tst_service_frames.moc"
