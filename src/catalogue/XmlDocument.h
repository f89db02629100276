#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;
typedef struct _xmlAttr xmlAttr;
typedef unsigned char xmlChar;

// One XML file read into a DOM, the safe way: the encoding the file declares is honoured, no
// network access, no external DTD, and a file that declares entities is refused (catalogues
// and configuration files need only the predefined ones and character references). The
// catalogue and the .DEV files are read through it, and the catalogue is written back
// through it.
//
// Children and siblings are seen as the program has always seen them: text made only of white
// space (the indentation between elements) is not a node. Other text, comments and processing
// instructions are.
class XmlDocument {
public:
    // The most attributes one element may carry, and the document type declare: the parser
    // compares each attribute of an element with every other, so an element of a hundred
    // thousand would keep it busy for minutes. The program's elements carry a few dozen.
    static constexpr int MostAttributes = 1000;

    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    // Asked, as an element written without a prefix starts, whether it is kept: the element
    // its node would go under (the document node for the document element) and its name. An
    // element left out is read past without a node made for it or for anything inside it, so
    // a file far larger than what the program takes from it costs no memory for the rest.
    using ElementFilter = std::function<bool(const xmlNode *parent, const xmlChar *name)>;

    // Reads and parses the file. A file that cannot be read, is not well-formed, has an
    // element of more than MostAttributes attributes or is in an encoding the bound cannot be
    // found in (see XmlEncoding) raises a PlatformError telling the file, the line and what is
    // wrong, in Russian.
    void load(const QString &fileName, const ElementFilter &keep = {});
    // Parses bytes as the file `fileName` would be parsed. The bytes are kept for save(): bytes
    // the array does not own (fromRawData) must outlive the document. A document read with a
    // filter lacks elements its bytes hold and is not saved.
    void parse(const QByteArray &bytes, const QString &fileName, const ElementFilter &keep = {});

    // Writes the file it was read from anew: its bytes as they were read, but for the attribute
    // values set since, each written in place of the old value within its own quotes and in
    // the file's own encoding. The file is replaced whole or not at all: a failure (raised as
    // EWriteError) leaves the old file in place.
    void save() const;
    // What save() writes.
    QByteArray changedBytes() const;

    xmlNode *documentElement() const;

    // The line of the file that an element's start tag ends on; 0 for a node that is no element.
    static int lineOf(const xmlNode *element);

    static xmlNode *firstChild(const xmlNode *node);
    static xmlNode *nextSibling(const xmlNode *node);
    static bool hasChildNodes(const xmlNode *node) { return firstChild(node) != nullptr; }
    // The first child that is an element of that name.
    static xmlNode *findChild(const xmlNode *node, const char *name);

    // An element's name as written, without a namespace prefix only when it has none: a
    // prefixed element never matches a bare name.
    static bool isElement(const xmlNode *node, const char *name);
    // The value of an attribute written without a prefix, or none when there is no such one.
    static std::optional<QString> attribute(const xmlNode *element, const char *name);
    // An attribute's value, its references resolved.
    static QString attributeText(const xmlAttr *attribute);
    // Gives an attribute the element carries (written without a prefix) a new value, which
    // save() writes.
    void setAttribute(xmlNode *element, const char *name, const QString &value);

private:
    struct Change {
        const xmlNode *element;
        QByteArray name;
        QString value;
    };

    void release();
    // Each changed element's place among the document's elements in document order, the
    // document element being 0; the number of elements last.
    std::vector<qsizetype> elementOrdinals() const;

    xmlDoc *doc_ = nullptr;
    QString fileName_;
    QByteArray bytes_; // the file as read
    std::vector<Change> changes_;
    bool filtered_ = false;
};
