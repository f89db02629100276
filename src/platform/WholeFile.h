#pragma once

#include <QByteArray>
#include <QString>

// Writes a file whole or not at all: the content goes to a new file that is renamed over the
// old one only once every byte is on disk. Gives an empty text on success, else the reason.
QString writeWholeFile(const QString &path, const QByteArray &content);
