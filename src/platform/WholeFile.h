#pragma once

#include <QByteArray>
#include <QString>

// Writes a file whole or not at all: the content goes to a new file beside it that is renamed
// over the old one only once every byte is on disk, so a failed write (a full disk, a killed
// program) leaves the old file as it was. The content may come in chunks, for files too large
// to build in memory first.
//
// The replaced file keeps its mode (and its owner where the program may give it back); a
// file the user made read-only is not replaced. The new file is named ".~tornel-<name>.XXXXXX":
// hidden, and marked as the program's own, so that no file of the user's is ever taken for one.
// Every save removes those of its folder that killed programs left behind, whatever file they
// were for, once they are a minute old and no save holds their lock, a younger one or a held
// one being another instance's save in progress.
class WholeFile {
public:
    // What becomes of a file that has the name already, or takes it while the new one is
    // written.
    enum class Existing { Replace, Keep };

    // The bytes the new file's name adds to the name of the file it becomes: a name shorter than
    // the file system's limit by this much can be written.
    static constexpr int NameGrowth = 16;

    explicit WholeFile(const QString &path, Existing existing = Existing::Replace);
    // Without a commit nothing is replaced, and the new file goes.
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // False once anything has failed; later chunks are not written.
    bool write(const QByteArray &chunk);
    // Puts the new file in place of the old one. An empty text on success, else the reason;
    // on failure the old file is untouched. With Existing::Keep a file found under the name,
    // also one that came there at the last moment, stays as it is and nothing is written.
    QString commit();
    // Whether the failure was that, with Existing::Keep, the name was taken: another name may
    // be tried.
    bool nameTaken() const { return nameTaken_; }

private:
    void fail();
    void discard();

    QByteArray target_;    // the path replaced, links followed
    QByteArray temporary_; // the new file, while there is one
    int fd_ = -1;
    bool replacing_ = false;
    bool keepExisting_ = false;
    bool nameTaken_ = false;
    unsigned oldMode_ = 0;
    unsigned oldOwner_ = 0;
    unsigned oldGroup_ = 0;
    QString failure_;
};

// The whole content at once; an empty text on success, else the reason.
QString writeWholeFile(const QString &path, const QByteArray &content);
