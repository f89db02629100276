#include "export/ExportFile.h"

#include "platform/Exceptions.h"
#include "platform/WholeFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QString DocumentFileName(const QString &deviceName, const QDateTime &at)
{
    QString name = QStringLiteral("Конфигурация прибора ") + deviceName + u' ' +
                   at.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) + QStringLiteral(".docx");
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    return name;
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
    const QDir folder(DocumentFolder());
    const QString name = DocumentFileName(deviceName, QDateTime::currentDateTime());
    QString path = folder.filePath(name);
    // Every export is a document of its own, also two within one second.
    for (int copy = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++copy)
        path = folder.filePath(name.chopped(5) + QStringLiteral(" (%1).docx").arg(copy));
    const QString shown = QDir::toNativeSeparators(path);
    if (const QString reason = writeWholeFile(path, content); !reason.isEmpty())
        throw PlatformError(QStringLiteral("Не удалось записать файл %1: %2").arg(shown, reason));
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        QFile::remove(path);
        throw PlatformError(
            QStringLiteral("Не удалось закрыть доступ к файлу %1 для других пользователей.").arg(shown));
    }
    return path;
}

} // namespace WordExport
