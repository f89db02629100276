#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// A Windows ini file held in memory: sections and key=value lines, names compared without
// regard to case, the first of duplicate keys winning, blanks around names and values
// ignored, lines starting with ";" ignored. CR, LF and CR LF all end a line; a UTF-8 byte
// order mark says the text is UTF-8 (else it is Windows-1251). Unlike QSettings it keeps the order in which keys
// were written and writes integers and booleans the way the program's files hold them.
class IniFile {
public:
    enum class Start { FromFile, Empty };
    // Loads the file when it exists; a missing or unreadable file is an empty one.
    explicit IniFile(QString fileName, Start start = Start::FromFile);

    QString readString(const QString &section, const QString &key, const QString &fallback) const;
    // Decimal, or hexadecimal after "0x" or "$"; any other text gives the fallback.
    int readInteger(const QString &section, const QString &key, int fallback) const;
    // An integer, true when not 0.
    bool readBool(const QString &section, const QString &key, bool fallback) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // Writes the whole file through a temporary file renamed over the old one, so a failed
    // write leaves the old file as it was. Raises EWriteError when the file cannot be written.
    void save() const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };

    const Entry *find(const QString &section, const QString &key) const;
    // The section of that name, made at the end when there is none yet.
    Section &section(const QString &name);

    QString fileName_;
    std::vector<Section> sections_;
    // Each section's place in sections_, by its case-folded name.
    QHash<QString, std::size_t> places_;
};
