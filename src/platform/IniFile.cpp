#include "platform/IniFile.h"

#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "platform/WholeFile.h"

#include <QFile>

IniFile::IniFile(QString fileName, Start start) : fileName_(std::move(fileName))
{
    QFile file(fileName_);
    if (start == Start::Empty || !file.open(QIODevice::ReadOnly))
        return;
    const QString text = Cp1251::decode(file.readAll());
    Section *current = nullptr;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            current = nullptr;
            for (Section &section : sections_)
                if (section.name.compare(name, Qt::CaseInsensitive) == 0)
                    current = &section;
            if (!current) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!current || equals <= 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        current->entries.push_back({line.left(equals).trimmed(), value});
    }
}

const IniFile::Entry *IniFile::find(const QString &section, const QString &key) const
{
    for (const Section &s : sections_) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const Entry &entry : s.entries)
            if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
                return &entry;
    }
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
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    for (Section &s : sections_) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (Entry &entry : s.entries)
            if (entry.key.compare(key, Qt::CaseInsensitive) == 0) {
                entry.value = value;
                return;
            }
        s.entries.push_back({key, value});
        return;
    }
    sections_.push_back({section, {{key, value}}});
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
    if (!writeWholeFile(fileName_, Cp1251::encode(text)).isEmpty())
        throw EWriteError(QStringLiteral("Unable to write to %1").arg(fileName_));
}
