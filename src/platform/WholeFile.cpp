#include "platform/WholeFile.h"

WholeFile::WholeFile(const QString &path) : file_(path)
{
    if (!file_.open(QIODevice::WriteOnly))
        failure_ = reason();
}

bool WholeFile::write(const QByteArray &piece)
{
    if (failure_.isEmpty() && file_.write(piece) != piece.size())
        fail();
    return failure_.isEmpty();
}

QString WholeFile::commit()
{
    // A write that falls short (a full disk, a size limit) may show only in the flush, and the
    // commit would still rename the cut file over the old one: it is cancelled here.
    if (failure_.isEmpty() && !file_.flush())
        fail();
    if (!failure_.isEmpty())
        return failure_;
    return file_.commit() ? QString() : file_.errorString();
}

QString WholeFile::reason() const
{
    const QString text = file_.errorString();
    return text.isEmpty() ? QStringLiteral("Unknown error") : text;
}

void WholeFile::fail()
{
    failure_ = reason();
    file_.cancelWriting();
    file_.commit();
}

QString writeWholeFile(const QString &path, const QByteArray &content)
{
    WholeFile file(path);
    file.write(content);
    return file.commit();
}
