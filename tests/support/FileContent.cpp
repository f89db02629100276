/*
 * Reads and writes whole files through QFile, reporting failure only as an empty array or false.
 */
#include "support/FileContent.h"

#include <QFile>

namespace FileContent {

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A partial write also returns false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace FileContent
