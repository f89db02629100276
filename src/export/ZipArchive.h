#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace WordExport {

struct ZipEntry {
    QString name; // path inside the archive
    QByteArray content;
};

// A zip archive of the entries, in their order, each deflated, built in memory. Raises
// PlatformError with libzip's reason when the archive cannot be made.
QByteArray ZipArchive(const QList<ZipEntry> &entries);

} // namespace WordExport
