#pragma once

#include "support/ProgramFolder.h"

#include <QLibrary>
#include <QString>
#include <cstdint>

// A program folder whose adapter library passes every frame to the real one but refuses chosen
// frames with a code, as an adapter with a full queue does. Make it before the link loads the
// library; the link and this object then share the one loaded copy.
class RefusingAdapter : public ProgramFolder {
public:
    RefusingAdapter();

    // The next `times` frames with this text id ("EEFF0100") whose data begin with `dataPrefix`
    // (hexadecimal, may be empty) are refused with `code`; a negative `times` refuses them all.
    // A new call replaces the last.
    void refuse(const QString &textId, const QString &dataPrefix, int times, int32_t code = 5);
    // How many frames were refused since the library was loaded.
    int refusedCount();

private:
    QLibrary library_;
};
