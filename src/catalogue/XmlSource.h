#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// The markup of an XML file found in its bytes as written, without decoding its text: the
// start tags in document order and the values of their attributes, so that a value can be
// replaced while every other byte stays. It reads any encoding whose markup characters are
// single code units equal to their ASCII codes: UTF-8, the 8-bit code pages (Windows-1251)
// and UTF-16 of either byte order. The bytes must be a well-formed document.
class XmlSource {
public:
    // An attribute value between its quotes, in code units from the start of the text.
    struct Value {
        qsizetype begin = 0;
        qsizetype end = 0;
        char quote = '"';
    };

    explicit XmlSource(QByteArray bytes);

    // A start tag carrying more attributes than allowed: its element's name (as far as it reads
    // in UTF-8 or UTF-16) and the line the tag begins on, counted from 1.
    struct CrowdedTag {
        QString name;
        qsizetype line = 0;
    };
    // The first start tag of the bytes that carries more than `most` attributes, each counted by
    // its "=". For bytes not yet parsed: the markup is followed as far as it goes, and nothing of
    // it is kept.
    static std::optional<CrowdedTag> crowdedTag(const QByteArray &bytes, qsizetype most);

    // False when the encoding is none of the above or the markup ends before it should.
    bool isReadable() const { return readable_; }
    // Elements in document order, the document element first.
    qsizetype startTagCount() const { return qsizetype(tags_.size()); }
    bool hasName(qsizetype tag, QByteArrayView name) const;
    // The value of an attribute written without a prefix, or none when the tag has no such one.
    std::optional<Value> attributeValue(qsizetype tag, QByteArrayView name) const;

    struct Replacement {
        Value value;
        QByteArray text; // ASCII
    };
    // The bytes with each value's text in place of the old one, in the file's own encoding.
    // The values must not overlap.
    QByteArray replaced(std::vector<Replacement> replacements) const;

private:
    struct Unscanned {};
    // The encoding told, the markup not yet read.
    XmlSource(QByteArray bytes, Unscanned);

    char16_t at(qsizetype unit) const;
    qsizetype find(char16_t c, qsizetype from) const;
    bool startsWith(qsizetype unit, QByteArrayView text) const;
    qsizetype after(QByteArrayView text, qsizetype from) const;
    qsizetype afterQuoted(qsizetype quote) const;
    qsizetype afterDeclaration(qsizetype from) const;
    qsizetype afterTag(qsizetype from, qsizetype *equalSigns = nullptr) const;
    qsizetype skipBlanks(qsizetype from) const;
    qsizetype endOfName(qsizetype from) const;
    bool namedAs(qsizetype from, qsizetype end, QByteArrayView name) const;
    // Calls eachTag(unit of the "<", equal signs in the tag) for every start tag in document
    // order while it returns true; whether the markup could be followed to its end.
    template <class EachTag> bool scan(EachTag eachTag) const;
    QString nameAt(qsizetype tag) const;
    qsizetype lineAt(qsizetype unit) const;

    QByteArray bytes_;
    qsizetype offset_ = 0; // bytes before the first unit (a UTF-16 byte order mark)
    int width_ = 1;        // bytes per unit
    bool bigEndian_ = false;
    qsizetype units_ = 0;
    bool encodingKnown_ = false;
    bool readable_ = false;
    std::vector<qsizetype> tags_; // the unit of each start tag's "<"
};
