#pragma once

#include "ConfigAnswersCatalogue.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <optional>

// The configuration one simulated device holds, and the replies 10 rr aa kk it sends for it.
// Values are raw, as the device stores them: a flag is 0 or 1, a number carries no display
// offset. A fresh device holds the catalogue defaults and the master key (number 0).
class SimConfiguration {
public:
    // One reply: its section (b1), table kind (b3) and eight data bytes.
    struct Reply {
        int section = 0;
        int kind = 0;
        QByteArray data;
    };

    static constexpr int AllKeys = 0xFFFF; // a key request that names no key

    explicit SimConfiguration(SimDeviceType type);

    const SimDeviceType &type() const { return type_; }

    // Table, column and parameter count from 0 in catalogue order; false when out of range
    // or when the table is the key table (keys are set whole).
    bool setValue(int table, int column, int parameter, qint64 value);
    std::optional<qint64> value(int table, int column, int parameter) const;

    // Holds the key with the key table's parameter values in catalogue order; parameters left
    // out keep their defaults. False without a key table or for a number outside 0..65534.
    bool setKey(int number, const QList<qint64> &values);
    bool removeKey(int number);
    // The values of a key held, in the key table's order; none for a key not held.
    std::optional<QList<qint64>> key(int number) const;

    // Everything the device holds, one word per table column and per key, separated by blanks:
    // "T<table>C<column>=<values>" (table and column from 1, the key table left out), then
    // "K<number>=<values>" in number order; the values in catalogue order, separated by commas.
    QString dump() const;

    // The replies to a request for one table kind; for the key table kind, for one key (none
    // when the device does not hold it) or, for AllKeys, for every key held in number order.
    QList<Reply> answer(int kind, int keyNumber) const;

    // The catalogue's key table of the device; none when it keeps no keys.
    const SimTable *keyTable() const;

private:
    qint64 defaultOf(const SimTable &table, int parameter, int column) const;
    QByteArray tableReply(const SimTable &table, int tableIndex, int column, int section) const;
    QByteArray keyReply(const SimTable &table, int number, const QList<qint64> &values, int section) const;

    SimDeviceType type_;
    QList<QList<QList<qint64>>> values_; // [table][column][parameter]
    QMap<int, QList<qint64>> keys_;      // key number -> values of the key table's parameters
};
