#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <functional>

// Where an exported document goes and how it is opened.
namespace WordExport {

// Opens a document with the program the desktop has for it; false when there is none.
using Opener = std::function<bool(const QUrl &)>;

// Replaces the opener (tests); an empty one restores the desktop's.
void SetOpener(Opener opener);
bool OpenDocument(const QString &path);

// "Конфигурация прибора <name> <yyyy-MM-dd hh-mm-ss>.docx", for copy 2 on "... (2).docx", at
// most `limit` bytes long as the file system spells it. Every character that cannot stand in a
// file name ("/", "\" and control characters) is replaced by "_"; the characters that turn the
// direction of text are dropped, so the name reads as it is; a name too long is cut to whole
// characters and ends in "…".
QString DocumentFileName(const QString &deviceName, const QDateTime &at, int copy = 1, int limit = 255);

// The folder of exported documents in the temp location, made when missing: it holds
// passwords, so it is the user's alone (0700), and a folder there that is not (another
// owner, a link, a file) is refused. Raises PlatformError naming the folder.
QString DocumentFolder();

// Writes the document whole into a new file of the folder (the name gets " (2)", " (3)", ...
// when taken, also when another export takes it while this one writes: no document ever
// replaces another; and it is cut to what the folder's file system takes), readable by the
// user alone, and returns its path. Raises PlatformError naming the file when it cannot be written; nothing
// is left behind then. What exports killed mid-write left in the folder goes first; the
// documents and the files of exports still running stay.
QString SaveDocument(const QString &deviceName, const QByteArray &content);

} // namespace WordExport
