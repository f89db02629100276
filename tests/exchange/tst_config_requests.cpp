/*
 * Checks the pieces a configuration read is built from. It covers reading a key number out of a
 * key node's text and the hex frames ConfigFrames::readRequests returns. Those frames are six
 * table requests in a fixed kind order, then one request per key. It also checks the bus address
 * taken from a device record.
 */
#include "exchange/ConfigFrames.h"
#include "exchange/KeyNumber.h"

#include <QTest>

// The requests of a configuration read and the key numbers they ask for.
class ConfigRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void keyNumberFromNodeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        // The number after the first "№" is taken; "1. Мастер-ключ" has no mark and no number,
        // giving 0.
        QTest::newRow("ordinary key") << QStringLiteral("2. <ключ> №12") << 12;
        QTest::newRow("master key") << QStringLiteral("1. Мастер-ключ") << 0;
        // Only the first mark counts: "1>" after it is no number, so the later "№7" is ignored and
        // the result is 0.
        QTest::newRow("text after the first mark") << QStringLiteral("3. <№1> №7") << 0;
        QTest::newRow("no mark, a number") << QStringLiteral("300") << 300;
        QTest::newRow("large") << QStringLiteral("<a> №70000") << 70000;
    }

    void keyNumberFromNodeText()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(KeyNumber::fromText(text), number);
    }

    void requests_data()
    {
        QTest::addColumn<int>("busAddress");
        QTest::addColumn<QList<int32_t>>("keys");
        QTest::addColumn<QStringList>("keyRequests");
        // An empty key list still sends one key request, with FFFF where a key number goes.
        QTest::newRow("no key list") << 4 << QList<int32_t>{}
                                     << QStringList{QStringLiteral("85FF0403FFFF000000000000")};
        QTest::newRow("master key and key 12") << 4 << QList<int32_t>{0, 12}
                                               << QStringList{QStringLiteral("85FF0403"
                                                                             "0000"
                                                                             "000000000000"),
                                                              QStringLiteral("85FF04030C00000000000000")};
        // 300 is 0x012C, sent as bytes 2C 01.
        QTest::newRow("key 300, low byte first")
            << 0xFE << QList<int32_t>{300} << QStringList{QStringLiteral("85FFFE032C01000000000000")};
        // Numbers that two bytes cannot carry are not asked for.
        QTest::newRow("numbers out of range")
            << 4 << QList<int32_t>{70000, -5, 7} << QStringList{QStringLiteral("85FF04030700000000000000")};
    }

    void requests()
    {
        QFETCH(int, busAddress);
        QFETCH(QList<int32_t>, keys);
        QFETCH(QStringList, keyRequests);
        // Bus address as two uppercase hex digits: 4 gives "04", 0xFE gives "FE".
        const QString bus = QStringLiteral("%1").arg(busAddress, 2, 16, QLatin1Char('0')).toUpper();
        QStringList expected;
        // Table requests come first, in this kind order, each with FF after the kind; the key
        // requests follow them.
        for (const char *kind : {"00", "01", "02", "04", "05", "06"})
            expected.append(QStringLiteral("85FF") + bus + QLatin1String(kind) + QStringLiteral("FF00000000000000"));
        QCOMPARE(ConfigFrames::readRequests(uint8_t(busAddress), keys), expected + keyRequests);
    }

    void busAddressIsOneBelowTheDeviceAddress()
    {
        CDevice device;
        device.device_addr = 5;
        QCOMPARE(ConfigFrames::busAddress(device), 4);
        device.device_addr = 0;
        // Device address 5 gives bus 4, and address 0 gives 0xFF rather than a negative value.
        QCOMPARE(ConfigFrames::busAddress(device), 0xFF);
    }
};

QTEST_MAIN(ConfigRequestsTest)
#include "tst_config_requests.moc"
