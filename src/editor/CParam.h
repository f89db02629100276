#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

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
    // The parameter's offset: the page shows a number (an item named by one too) shifted by it.
    int32_t Formula = 0;

    // The kind of a catalogue parameter type ("логический", "список", ...), exact and
    // case-sensitive.
    static int32_t KindOfType(const QString &type);

    // --- list items. A catalogue may give one name to several items ("Авто" for 1 and for 5);
    // what such a name stands for is decided here and nowhere else. ---

    // The name of the first item whose value equals the value as an integer; a value no item
    // names, and one that is no integer, as it is. An item value that is no integer, where the
    // search reaches it, raises EConvertError.
    QString NameOfValue(const QString &value) const;
    // Whether items of more than one value bear the name: the name alone cannot tell which of
    // them was meant. A number is never such a name.
    bool NamesSeveralValues(const QString &name) const;
    // The value a text stands for where nothing else tells: a number as it is; an item's name as
    // the value of the first item of that name, where that value shows as the name again; any
    // other text as it is.
    QString ValueOfName(const QString &text) const;
    // What a file stores for a value the row holds, so that it opens as the same value again: the
    // name it shows where that name stands for it and for no other value, else the value itself.
    QString StoredValue(const QString &held) const;
    // The item a cell showing `text` stands for, -1 for none: of the items of that name, the one
    // of the value the cell holds (`held`) where items of several values bear it, else the
    // first; failing a name, the first item whose name is an integer that the page shows shifted
    // by the offset (an item named "5" shows as 5 plus Formula).
    qsizetype ShownItem(const QString &text, const std::optional<QString> &held = std::nullopt) const;
    // Whether a cell showing the item must hold its value beside its name: the name alone stands
    // for another item's value.
    bool NeedsHeldValue(qsizetype item) const;
    // Whether a cell's text is an integer by the cells' rule (NoCellInteger is none).
    static bool CellInteger(const QString &text, int32_t &value);
    // Whether an item's name is itself an integer.
    bool IsNumberNamed(qsizetype item) const;

private:
    qsizetype itemCount() const { return qMin(ItemNames.size(), ItemValues.size()); }
};
