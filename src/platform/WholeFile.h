#pragma once

#include <QByteArray>
#include <QString>

// Writes a file whole or not at all: the content goes to a new file beside it that is renamed
// over the old one only once every byte is on disk, so a failed write (a full disk, a killed
// program) leaves the old file as it was. The content may come in chunks, for files too large
// to build in memory first.
//
// The replaced file keeps its mode (and its owner where the program may give it back); a
// file the user made read-only is not replaced. The new file is named "<name>.saving-XXXXXX";
// one that a killed program left behind is removed by the next save of that name once it is a
// minute old and no save holds its lock, a younger one or a held one being another instance's
// save in progress.
class WholeFile {
public:
    // The bytes the new file's name adds to the name of the file it becomes: a name shorter than
    // the file system's limit by this much can be written.
    static constexpr int NameGrowth = 14;

    // Removes, by the same rule, the new files of every name that killed saves left in the
    // folder: for a folder where each file is saved once under a name of its own, so no later
    // save of that name comes to remove them.
    static void removeStaleTemporaries(const QString &folder);

    explicit WholeFile(const QString &path);
    // Without a commit nothing is replaced, and the new file goes.
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // False once anything has failed; later chunks are not written.
    bool write(const QByteArray &chunk);
    // Puts the new file in place of the old one. An empty text on success, else the reason;
    // on failure the old file is untouched.
    QString commit();

private:
    void fail();
    void discard();

    QByteArray target_;    // the path replaced, links followed
    QByteArray temporary_; // the new file, while there is one
    int fd_ = -1;
    bool replacing_ = false;
    unsigned oldMode_ = 0;
    unsigned oldOwner_ = 0;
    unsigned oldGroup_ = 0;
    QString failure_;
};

// The whole content at once; an empty text on success, else the reason.
QString writeWholeFile(const QString &path, const QByteArray &content);
