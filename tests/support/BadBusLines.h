#pragma once

// Lines that a local process can put on the virtual CAN bus and that are not the bus's
// protocol: each one, handed on to a peer that believes it, ended that peer (a segmentation
// fault, or std::bad_alloc for the long one). Each row is one line with its line feed.

#include <QByteArray>
#include <QRandomGenerator>
#include <QTest>

inline void addBadBusLineRows()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("no fields") << QByteArray("can0:#\n");
    QTest::newRow("nothing after the channel") << QByteArray("can0:\n");
    QTest::newRow("an identifier alone") << QByteArray("can0:369033477\n");
    QTest::newRow("identifier abc") << QByteArray("can0:abc#X#00\n");
    QTest::newRow("unknown flag") << QByteArray("can0:369033477#XQ#00\n");
    QTest::newRow("nine data bytes") << QByteArray("can0:369033477#X#000102030405060708\n");
    QTest::newRow("odd number of data digits") << QByteArray("can0:369033477#X#001\n");
    QTest::newRow("identifier past 29 bits") << QByteArray("can0:536870912#X#00\n");

    QByteArray binary(100, '\0');
    QRandomGenerator random(14);
    for (char &byte : binary)
        byte = char(random.bounded(256));
    QTest::newRow("100 bytes of binary") << binary + '\n';
    QTest::newRow("a line of 25 MB") << QByteArray("can0:369033477#X#") + QByteArray(25 << 20, '0') + '\n';
}

// The part of a line that a bus which believed it would hand on to the other peers.
inline QByteArray relayedPart(const QByteArray &line)
{
    return line.mid(line.indexOf(':') + 1);
}
