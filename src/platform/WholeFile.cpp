#include "platform/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new file is ".~tornel-<name>.XXXXXX": hidden, and a name no user gives a file of their own.
constexpr char Mark[] = ".~tornel-";
const QString TemporaryMark = QString::fromLatin1(Mark);
constexpr int RandomLength = 6;
static_assert(int(sizeof Mark) - 1 + 1 + RandomLength == WholeFile::NameGrowth);
constexpr int StaleAfterSeconds = 60;

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool isRandomPart(QStringView text)
{
    if (text.size() != RandomLength)
        return false;
    for (QChar c : text)
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    return true;
}

// Whether `name` is that of a new file, for a file of any name.
bool isTemporary(QStringView name)
{
    const qsizetype stem = name.size() - TemporaryMark.size() - 1 - RandomLength;
    return stem > 0 && name.startsWith(TemporaryMark) && name[name.size() - RandomLength - 1] == u'.' &&
           isRandomPart(name.last(RandomLength));
}

// Whether a save still writes the new file: it holds a lock on it until it is done. A file
// that cannot be opened to ask is left to its age.
bool isBeingWritten(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Removes the new files of the folder that saves killed before their end left behind, of
// whatever file: a file saved once under a name of its own (an export, a log) gets no later
// save of that name to remove them.
void removeStale(const QDir &folder)
{
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-StaleAfterSeconds);
    const QStringList candidates{TemporaryMark + u'*'};
    for (const QFileInfo &entry : folder.entryInfoList(candidates, QDir::Files | QDir::Hidden | QDir::System)) {
        if (isTemporary(entry.fileName()) && !entry.isSymLink() && entry.lastModified().toUTC() < staleBefore &&
            !isBeingWritten(entry.filePath()))
            QFile::remove(entry.filePath());
    }
}

// Gives the new file the target's name only while no file has it: false with errno EEXIST when
// one has. Where the file system cannot rename without replacing, the new file gets the name
// as a second link, which no file system gives over an existing one, and loses its own.
bool moveUnlessTaken(const char *from, const char *to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    if (::link(from, to) != 0)
        return false;
    // Left, the second name is only a stale new file for the next save to clear.
    (void)::unlink(from);
    return true;
}

QString randomPart()
{
    static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    for (int i = 0; i < RandomLength; ++i)
        part += QLatin1Char(Alphabet[QRandomGenerator::global()->bounded(int(sizeof Alphabet) - 1)]);
    return part;
}

// A new file beside the target, made by this call alone; -1 and errno when none could be made.
int createTemporary(const QFileInfo &target, QByteArray &made)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        made =
            QFile::encodeName(target.absoluteDir().filePath(TemporaryMark + target.fileName() + u'.' + randomPart()));
        // 0666 less the umask, as any new file; an existing target's mode is given at commit.
        const int fd = ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Held until the file is closed, so no other save takes it for one left behind however
        // long this one takes; where the file system has no locks, its age alone tells.
        if (fd >= 0)
            (void)::flock(fd, LOCK_EX | LOCK_NB);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const char *data, qsizetype left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

WholeFile::WholeFile(const QString &path, Existing existing) : keepExisting_(existing == Existing::Keep)
{
    QFileInfo target(path);
    // A link is followed: the file it names is the one replaced, and the link stays.
    if (target.isSymLink() && target.exists())
        target = QFileInfo(target.canonicalFilePath());
    target_ = QFile::encodeName(target.absoluteFilePath());
    removeStale(target.absoluteDir());

    struct stat old {};
    replacing_ = ::stat(target_.constData(), &old) == 0;
    if (keepExisting_ && (replacing_ || target.isSymLink())) {
        errno = EEXIST;
        nameTaken_ = true;
        fail();
        return;
    }
    if (replacing_ && S_ISDIR(old.st_mode)) {
        failure_ = QStringLiteral("%1 is a folder").arg(target.absoluteFilePath());
        return;
    }
    // Root may write anything; a file without its owner's write permission is still not to
    // be replaced.
    if (replacing_ && (!(old.st_mode & S_IWUSR) || ::access(target_.constData(), W_OK) != 0)) {
        failure_ = QStringLiteral("%1 is read-only").arg(target.absoluteFilePath());
        return;
    }
    oldMode_ = old.st_mode & 07777;
    oldOwner_ = old.st_uid;
    oldGroup_ = old.st_gid;
    fd_ = createTemporary(target, temporary_);
    if (fd_ < 0)
        fail();
}

WholeFile::~WholeFile()
{
    discard();
}

bool WholeFile::write(const QByteArray &chunk)
{
    if (failure_.isEmpty() && !writeAll(fd_, chunk.constData(), chunk.size()))
        fail();
    return failure_.isEmpty();
}

QString WholeFile::commit()
{
    if (failure_.isEmpty() && replacing_) {
        // Only root may give the file back to another owner; the mode follows, as a change of
        // owner clears the set-id bits.
        if (oldOwner_ != ::geteuid() || oldGroup_ != ::getegid())
            (void)::fchown(fd_, oldOwner_, oldGroup_);
        if (::fchmod(fd_, oldMode_) != 0)
            fail();
    }
    if (failure_.isEmpty() && ::fsync(fd_) != 0)
        fail();
    if (failure_.isEmpty()) {
        const int fd = fd_;
        fd_ = -1;
        const bool placed =
            ::close(fd) == 0 && (keepExisting_ ? moveUnlessTaken(temporary_.constData(), target_.constData())
                                               : ::rename(temporary_.constData(), target_.constData()) == 0);
        if (placed) {
            temporary_.clear();
        } else {
            nameTaken_ = keepExisting_ && errno == EEXIST;
            fail();
        }
    }
    return failure_;
}

// The reason is taken from errno, so this comes right after the call that failed.
void WholeFile::fail()
{
    if (failure_.isEmpty())
        failure_ = lastError();
    discard();
}

void WholeFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
    temporary_.clear();
}

QString writeWholeFile(const QString &path, const QByteArray &content)
{
    WholeFile file(path);
    file.write(content);
    return file.commit();
}
