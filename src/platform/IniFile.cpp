/*
 * Reads an ini file into ordered sections of entries, serves reads and writes by case-insensitive
 * names, and writes the whole text back. The constructor decodes the bytes, splits them into lines
 * and files each key line under the latest section header. section() finds or appends a section
 * through places_, which maps folded names to indices into sections_. save rebuilds the text in
 * stored order and encodes it as Windows-1251.
 */
#include "platform/IniFile.h"

#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "platform/WholeFile.h"

#include <QFile>

namespace {

const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF", 3);

QString textOf(const QByteArray &bytes)
{
    if (bytes.startsWith(Utf8ByteOrderMark))
        return QString::fromUtf8(bytes.mid(Utf8ByteOrderMark.size()));
    return Cp1251::decode(bytes);
}

// Lines ended by CR LF, LF or CR alone.
QList<QStringView> linesOf(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines << text.mid(start, i - start);
        // A CR directly followed by LF ends one line, not two, so "a\r\nb" gives "a" and "b".
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // The text after the last line end is a line too, even when empty.
    lines << text.mid(start);
    return lines;
}

} // namespace

IniFile::IniFile(QString fileName, Start start) : fileName_(std::move(fileName))
{
    QFile file(fileName_);
    if (start == Start::Empty || !file.open(QIODevice::ReadOnly))
        return;
    const QString text = textOf(file.readAll());
    Section *current = nullptr;
    for (QStringView line : linesOf(text)) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A header without a closing bracket takes the rest of the line as its name: "[Main"
            // gives "Main".
            current = &section(line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Keys before any section header, and lines with no "=" or an empty key, are dropped.
        if (!current || equals <= 0)
            continue;
        QStringView value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // A duplicate key is kept as a later entry; find and writeString both act on the first.
        current->entries.push_back({line.left(equals).trimmed().toString(), value.toString()});
    }
}

IniFile::Section &IniFile::section(const QString &name)
{
    const QString folded = name.toCaseFolded();
    auto place = places_.constFind(folded);
    if (place == places_.cend()) {
        // Indices rather than pointers are stored, since sections_ may reallocate as sections are
        // added.
        place = places_.insert(folded, sections_.size());
        sections_.push_back({name, {}});
    }
    return sections_[*place];
}

const IniFile::Entry *IniFile::find(const QString &section, const QString &key) const
{
    const auto place = places_.constFind(section.toCaseFolded());
    if (place == places_.cend())
        return nullptr;
    for (const Entry &entry : sections_[*place].entries)
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const Entry *entry = find(section, key);
    return entry ? entry->value : fallback;
}

int IniFile::readInteger(const QString &section, const QString &key, int fallback) const
{
    return Numbers::strToIntDef(readString(section, key, QString()), fallback);
}

bool IniFile::readBool(const QString &section, const QString &key, bool fallback) const
{
    // The fallback goes through as 1 or 0, so a missing or non-numeric value gives the fallback
    // itself.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Writing to an unknown section creates it at the end, so it is saved after those read from
    // the file.
    std::vector<Entry> &entries = this->section(section).entries;
    for (Entry &entry : entries)
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0) {
            entry.value = value;
            return;
        }
    entries.push_back({key, value});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::save() const
{
    QString text;
    for (const Section &section : sections_) {
        text += u'[' + section.name + QStringLiteral("]\r\n");
        for (const Entry &entry : section.entries)
            text += entry.key + u'=' + entry.value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    // Characters the code page lacks are written as "?", and values that were quoted come back
    // without their quotes.
    if (!writeWholeFile(fileName_, Cp1251::encode(text)).isEmpty())
        throw EWriteError(QStringLiteral("Unable to write to %1").arg(fileName_));
}
