#pragma once

#include <QString>

// The path with its file name's extension (from the name's last point on) replaced by
// `extension`, which is added to a name without one; points in the folders play no part.
QString WithExtension(const QString &path, const QString &extension);
