/*
 * Cuts the path at its last point when that point lies in the file name, then appends the
 * extension.
 */
#include "platform/FileNames.h"

QString WithExtension(const QString &path, const QString &extension)
{
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype point = path.lastIndexOf(QLatin1Char('.'));
    return (point >= nameStart ? path.left(point) : path) + extension;
}
