#pragma once

#include "catalogue/RecordTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// Files and tree pictures shared by the catalogue tests.
namespace CatalogueFiles {

inline QString sampleCatalogue()
{
    return QStringLiteral(TORNEL_SOURCE_DIR "/resources/catalogue/devices.xml");
}

inline QString sampleCatalogueCp1251()
{
    return QStringLiteral(TORNEL_SOURCE_DIR "/tests/catalogue/data/devices-cp1251.xml");
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A document in UTF-8 with a declaration around the given elements.
inline QByteArray document(const QString &body)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body.toUtf8();
}

// One line per node, depth first: indentation by level, text, image in brackets.
inline void picture(const TreeNode *node, QStringList &lines)
{
    for (; node; node = node->nextSibling()) {
        lines << QString(node->level() * 2, QLatin1Char(' ')) + node->text +
                     QStringLiteral(" [%1]").arg(node->imageIndex);
        picture(node->firstChild(), lines);
    }
}

inline QStringList picture(const TreeNodes &tree)
{
    QStringList lines;
    picture(tree.firstTop(), lines);
    return lines;
}

} // namespace CatalogueFiles
