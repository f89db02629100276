#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// Binds one row of a parameter grid to its catalogue parameter: the kind of editor the row
// takes, its range and, for a list parameter, its items.
class CParam {
public:
    // Editor kinds; a row whose parameter type is none of the five is read-only.
    enum Kinds : int32_t {
        NoKind = -1,
        TextKind = 0,
        ListKind = 1,
        BooleanKind = 2,
        NumericKind = 3,
        SystemKind = 4,
    };

    QString Text; // not used
    QStringList ItemNames;
    QStringList ItemValues; // entry i is the value of ItemNames[i]
    int32_t Kind = NoKind;
    int32_t Min = 0;
    int32_t Max = 0;

    // The kind of a catalogue parameter type ("логический", "список", ...), exact and
    // case-sensitive.
    static int32_t KindOfType(const QString &type);
};
