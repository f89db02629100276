#pragma once

#include "SimDevice.h"

#include <QList>
#include <QString>
#include <QStringList>

// Devices played by their catalogue name: --play NAME:ADDR plays the first catalogue device of
// that name at ADDR, --play-all every catalogue device at the address the catalogue keeps for
// it. The simulator reads the catalogue by itself, not with the program's reader, so that it
// checks the program rather than repeats it.
namespace CatalogueDevices {

// Appends the devices named to `devices`; false with the reason in `error` when the catalogue
// cannot be read or a device is not in it.
bool addPlayed(const QString &catalogueFile, const QStringList &plays, bool playAll, QList<SimDevice> &devices,
               QString &error);

// The type code of the first catalogue device of that name; -1 when there is none.
int typeCode(const QString &catalogueFile, const QString &name);

} // namespace CatalogueDevices
