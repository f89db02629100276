#pragma once

#include <QList>
#include <QString>

// A device the simulator plays: its catalogue type code and the address the user sees (the
// bus address is one less).
struct SimDevice {
    int type = 0;
    int address = 0;

    int busAddress() const { return address - 1; }

    // "TYPE:ADDR", both decimal; false when malformed.
    static bool parse(const QString &text, SimDevice &device);
};
