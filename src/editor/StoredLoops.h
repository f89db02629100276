#pragma once

#include <QString>
#include <cstdint>

// Keys and passwords of a .DEV file cover the loops the device had when the file was saved. When
// the catalogue now gives the device another number of loops, or the file a count that no entry
// can cover, the pages take every entry over to the device's loops and Open says so.
namespace StoredLoops {

// Whether `loops` is a count an entry can be stored for: from 0 up to `most`.
bool IsValid(int32_t loops, int32_t most);

// The entries of one table taken over to the device's loops.
struct TakenOver {
    qsizetype entries = 0;
    qsizetype invalid = 0; // of them, those whose stored count was no count an entry can have
};

// What Open tells about a table's entries taken over to `loops` loops; empty when none was.
QString KeysNote(const QString &table, int32_t loops, const TakenOver &taken);
QString PasswordsNote(const QString &table, int32_t loops, const TakenOver &taken);

} // namespace StoredLoops
