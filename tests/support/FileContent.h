#pragma once

#include <QByteArray>
#include <QString>

// Whole files as bytes, for tests that check what was written or set up what is read.
namespace FileContent {

// The file's bytes; empty when it cannot be read.
QByteArray read(const QString &path);
// Replaces the file's bytes; false when it cannot be written.
bool write(const QString &path, const QByteArray &content);

} // namespace FileContent
