#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The encoding the XML parser reads a file in, told as the parser tells it: first from the
// file's first four bytes (a byte order mark, or "<" or "<?" written in UTF-16, UTF-32 or
// EBCDIC), then from the encoding its XML declaration names, which the parser switches to
// right after the declaration.
//
// The markup scanner (XmlSource) bounds what the parser is given before it parses: it reads
// UTF-8, UTF-16 of either byte order and the single-byte code pages whose bytes 00-7F are ASCII
// (windows-1251, KOI8-R, ISO-8859-x, CP866, ...). A file the parser would read in any other
// encoding could hide from the scanner what the parser then takes its time over, and is
// refused.
namespace XmlEncoding {

// Why the scanner could not follow the parser through these bytes: a sentence naming the
// encoding (and the one the file declares), in Russian. None when it can.
std::optional<QString> unscannable(const QByteArray &bytes);

} // namespace XmlEncoding
