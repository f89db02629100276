#pragma once

#include "link/PaketLog.h"

#include <QHash>
#include <optional>

// The configuration replies (10 rr aa kk) of one device in an exchange log, indexed in one
// pass so that each value of a large configuration finds its reply without rescanning the
// log. Every lookup answers with the first reply in arrival order, as a scan from the start
// would; a later repetition of a reply is never used. Frames of another kind or from another
// bus address are not indexed.
class ConfigReplies {
public:
    ConfigReplies(const PaketLog &log, uint8_t busAddress);

    // The first reply of the section and table kind, whatever its d0.
    const TPaket *first(int section, int tableKind) const;
    // The first reply of the section and table kind whose d0 is the table address.
    const TPaket *withTableAddress(int section, int tableKind, int tableAddress) const;
    // Key table: the first key reply of the section, whatever it carries...
    const TPaket *firstKey(int section) const;
    // ...and the first whose key number d1 * 256 + d0 is the number.
    const TPaket *withKey(int section, int keyNumber) const;

private:
    enum class Lookup : quint64 { Section, TableAddress, AnyKey, Key };
    static std::optional<quint64> keyOf(Lookup lookup, int section, int tableKind, int number);
    // Called from the log's end back to its start: the earliest position stays.
    void remember(Lookup lookup, int section, int tableKind, int number, qsizetype position);
    const TPaket *find(Lookup lookup, int section, int tableKind, int number) const;

    const PaketLog &log_;
    QHash<quint64, qsizetype> first_;
};
