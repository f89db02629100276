#include "export/ExportFile.h"

#include "platform/Exceptions.h"
#include "platform/WholeFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace WordExport {

namespace {

Opener &opener()
{
    static Opener current;
    return current;
}

[[noreturn]] void folderFailure(const QString &folder, const QString &reason)
{
    throw PlatformError(
        QStringLiteral("Нет доступа к папке для документа %1: %2").arg(QDir::toNativeSeparators(folder), reason));
}

// The explicit direction formatting characters: embeddings, overrides and isolates with their
// ends. In a file name they make the name shown differ from the name stored.
bool turnsDirection(QChar c)
{
    switch (c.direction()) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

// The longest file name, in bytes, the file system of the folder takes.
int nameLimit(const QString &folder)
{
    const long limit = pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 && limit < 4096 ? int(limit) : 255;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

void SetOpener(Opener replacement)
{
    opener() = std::move(replacement);
}

bool OpenDocument(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

QString DocumentFileName(const QString &deviceName, const QDateTime &at, int copy, int limit)
{
    const QString prefix = QStringLiteral("Конфигурация прибора ");
    QString suffix = u' ' + at.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
    if (copy > 1)
        suffix += QStringLiteral(" (%1)").arg(copy);
    suffix += QStringLiteral(".docx");
    QString name;
    for (QChar c : deviceName) {
        if (turnsDirection(c))
            continue;
        name += c == u'/' || c == u'\\' || c.category() == QChar::Other_Control ? QChar(u'_') : c;
    }
    const auto bytes = [](const QString &text) { return QFile::encodeName(text).size(); };
    const qsizetype room = limit - bytes(prefix) - bytes(suffix);
    if (bytes(name) > room) {
        const QString cut = QStringLiteral("…");
        // Whole characters only: a letter and its accents, a surrogate pair stay together.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
        qsizetype end = 0;
        for (qsizetype next = characters.toNextBoundary(); next > 0 && bytes(name.left(next) + cut) <= room;
             next = characters.toNextBoundary())
            end = next;
        name = name.left(end) + cut;
    }
    return prefix + name + suffix;
}

QString DocumentFolder()
{
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("tornel-word-%1").arg(geteuid()));
    const QByteArray path = QFile::encodeName(folder);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        folderFailure(folder, systemReason(errno));
    struct stat status {};
    if (lstat(path.constData(), &status) != 0)
        folderFailure(folder, systemReason(errno));
    if (!S_ISDIR(status.st_mode))
        folderFailure(folder, QStringLiteral("на её месте файл или ссылка"));
    if (status.st_uid != geteuid())
        folderFailure(folder, QStringLiteral("папка принадлежит другому пользователю"));
    if ((status.st_mode & 0777) != 0700 && chmod(path.constData(), 0700) != 0)
        folderFailure(folder, systemReason(errno));
    return folder;
}

QString SaveDocument(const QString &deviceName, const QByteArray &content)
{
    const QString folderPath = DocumentFolder();
    const QDir folder(folderPath);
    const QDateTime now = QDateTime::currentDateTime();
    // The document is written under a longer name first.
    const int limit = nameLimit(folderPath) - WholeFile::NameGrowth;
    // Every export is a document of its own, also two within one second: a name another export
    // took while this one wrote is left to it, and the next copy's name is tried.
    QString path;
    for (int copy = 1;; ++copy) {
        path = folder.filePath(DocumentFileName(deviceName, now, copy, limit));
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        WholeFile file(path, WholeFile::Existing::Keep);
        file.write(content);
        const QString reason = file.commit();
        if (reason.isEmpty())
            break;
        if (!file.nameTaken())
            throw PlatformError(
                QStringLiteral("Не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(path), reason));
    }
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        QFile::remove(path);
        throw PlatformError(QStringLiteral("Не удалось закрыть доступ к файлу %1 для других пользователей.")
                                .arg(QDir::toNativeSeparators(path)));
    }
    return path;
}

} // namespace WordExport
