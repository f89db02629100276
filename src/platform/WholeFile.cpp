#include "platform/WholeFile.h"

#include <QSaveFile>

QString writeWholeFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A write that falls short (a full disk, a size limit) shows only in the flush, and the
    // commit would still rename the cut file over the old one: it is cancelled here.
    if (file.write(content) != content.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        return reason;
    }
    return file.commit() ? QString() : file.errorString();
}
