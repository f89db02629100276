#pragma once

// Runs the independent reader (python-docx, tests/export/docx_dump.py) over a .docx file and
// hands back what it found.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace DocxDump {

// Debian's interpreter, the one python3-docx is installed for.
const QString Python = QStringLiteral("/usr/bin/python3");

// The dump, or an empty object (with the failure logged) when the reader refuses the file.
inline QJsonObject read(const QString &path)
{
    QProcess reader;
    reader.start(Python, {QStringLiteral(TORNEL_SOURCE_DIR "/tests/export/docx_dump.py"), path});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning().noquote() << "python-docx refused" << path << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

inline QJsonArray blocks(const QJsonObject &dump, const QString &kind)
{
    QJsonArray found;
    for (const QJsonValue &block : dump[QStringLiteral("body")].toArray())
        if (block[QStringLiteral("kind")].toString() == kind)
            found.append(block);
    return found;
}

inline QJsonObject cell(const QJsonObject &table, int row, int column)
{
    return table[QStringLiteral("rows")].toArray()[row].toArray()[column].toObject();
}

inline QString text(const QJsonObject &table, int row, int column)
{
    return cell(table, row, column)[QStringLiteral("text")].toString();
}

inline QStringList row(const QJsonObject &table, int row)
{
    QStringList texts;
    for (const QJsonValue &each : table[QStringLiteral("rows")].toArray()[row].toArray())
        texts << each[QStringLiteral("text")].toString();
    return texts;
}

} // namespace DocxDump
