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

    // A cell text that converts to this counts as no integer: cells keep such texts as they are.
    static constexpr int32_t NoCellInteger = -65535;

    QString Text; // not used
    QStringList ItemNames;
    QStringList ItemValues; // entry i is the value of ItemNames[i]
    int32_t Kind = NoKind;
    int32_t Min = 0;
    int32_t Max = 0;

    // The kind of a catalogue parameter type ("логический", "список", ...), exact and
    // case-sensitive.
    static int32_t KindOfType(const QString &type);

    // The item a list cell's text shows, -1 for none: the first item of that name, else the
    // first whose name is an integer that the page shows shifted by the parameter's offset
    // `formula` (an item named "5" shows as 5 plus the offset).
    qsizetype ShownItem(const QString &text, int32_t formula) const;
    // Whether a cell's text is an integer by the cells' rule (NoCellInteger is none).
    static bool CellInteger(const QString &text, int32_t &value);
    // Whether an item's name is itself an integer.
    bool IsNumberNamed(qsizetype item) const;
};
