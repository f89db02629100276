#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// Writes a file whole or not at all: the content goes to a new file that is renamed over the
// old one only once every byte is on disk, so a failed write (a full disk, a killed program)
// leaves the old file as it was. The content may come in pieces, for files too large to build
// in memory first.
class WholeFile {
public:
    explicit WholeFile(const QString &path);

    // False once anything has failed; later pieces are not written.
    bool write(const QByteArray &piece);
    // Puts the new file in place of the old one. An empty text on success, else the reason;
    // on failure the old file is untouched. Without a commit nothing is replaced.
    QString commit();

private:
    QString reason() const;
    void fail();

    QSaveFile file_;
    QString failure_;
};

// The whole content at once; an empty text on success, else the reason.
QString writeWholeFile(const QString &path, const QByteArray &content);
