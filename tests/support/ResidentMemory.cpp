/*
 * Reads the resident page count, the second field of /proc/self/statm, and multiplies it by the
 * page size; 0 when the file cannot be read.
 */
#include "support/ResidentMemory.h"

#include <QFile>
#include <unistd.h>

namespace ResidentMemory {

qint64 bytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace ResidentMemory
