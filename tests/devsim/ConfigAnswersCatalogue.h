#pragma once

#include <QList>
#include <QString>

// What a simulated device knows of its own configuration, taken from the device catalogue:
// its tables, their columns and table addresses, and where each parameter sits in a reply.
// The simulator reads the catalogue by itself, not with the program's reader, so that its
// answers check the program rather than repeat it.
struct SimParameter {
    QString name;
    QString type;
    int section = 0;  // b1 of the replies that carry it
    int mask = 0;     // bit i: the value occupies data byte i
    int flagBits = 0; // the bits a flag or a masked value takes within its bytes
    QString defaultValue;

    bool isFlag() const { return type == QStringLiteral("логический"); }
    bool isSystem() const { return type.toUpper() == QLatin1String("SYS"); }
};

struct SimTable {
    QString name;
    QString type;
    int kind = 1; // b3 of the requests and replies
    int columns = 1;
    QList<int> tableAddresses;
    QList<SimParameter> parameters;

    bool isKeyTable() const { return kind == 3; }
    // A one-column table whose first parameter is no system value uses d0 for data; any other
    // table names the column in d0 with its table address.
    bool namesColumn() const { return columns != 1 || parameters.isEmpty() || parameters.first().isSystem(); }
    // The sections of the parameters, in order of first use: one reply per section.
    QList<int> sections() const;
};

struct SimDeviceType {
    QString name;
    int typeCode = 0;
    QList<SimTable> tables;
};

namespace SimCatalogue {

// The device types of a catalogue file; empty with a reason in `error` when it cannot be read.
QList<SimDeviceType> read(const QString &file, QString &error);

} // namespace SimCatalogue
