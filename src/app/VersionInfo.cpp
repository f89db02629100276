/*
 * Reads the built-in version record into a table from path to value. It then picks four string
 * values out of the string table named by the record's first translation entry.
 */
#include "app/VersionInfo.h"

#include <QFile>
#include <QHash>

namespace {

// The record: one "\path=value" line per value, paths as the version services query them.
const QString RecordPath = QStringLiteral(":/version/record");

QHash<QString, QString> readRecord()
{
    QHash<QString, QString> values;
    QFile file(RecordPath);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // The line splits at the first '=' only, so a value may hold '='. A line with no '=', or
        // with nothing before it, is skipped, and a later duplicate path replaces the earlier one.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).chopped(line.endsWith(QLatin1Char('\r'))));
    }
    return values;
}

} // namespace

void GetVersionInfo(QString *productName, QString *fileVersion, QString *legalCopyright, QString *companyName)
{
    const QHash<QString, QString> record = readRecord();
    // The first translation entry: its locale and code page, four hexadecimal digits each.
    const QString translation = record.value(QStringLiteral("\\VarFileInfo\\Translation"));
    if (translation.size() < 8)
        return;
    // Example: a translation of "1234abcd" gives the table \StringFileInfo\1234ABCD\, and
    // ProductName is then looked up under that path plus its name; the table paths in the record
    // must use upper-case hex digits.
    const QString table = QStringLiteral("\\StringFileInfo\\") + translation.left(8).toUpper() + QLatin1Char('\\');
    const std::pair<const char *, QString *> wanted[] = {{"ProductName", productName},
                                                         {"FileVersion", fileVersion},
                                                         {"LegalCopyright", legalCopyright},
                                                         {"CompanyName", companyName}};
    for (const auto &[name, out] : wanted) {
        const auto value = record.constFind(table + QLatin1String(name));
        if (value != record.cend() && out != nullptr)
            *out = *value;
    }
}
