#pragma once

#include <QByteArray>
#include <QString>

// Windows-1251 at the edges where texts are written or compared as bytes: exported text
// files and texts matched byte for byte. A character the code page lacks becomes "?".
namespace Cp1251 {

QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

} // namespace Cp1251
