#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

// One XML file read into a DOM, the safe way: the encoding the file declares is honoured, no
// network access, no entity substitution and no external DTD. The catalogue and the .DEV files
// are read through it, and the catalogue is written back through it.
//
// Children and siblings are seen as the program has always seen them: text made only of white
// space (the indentation between elements) is not a node. Other text, comments and processing
// instructions are.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    // Reads and parses the file. A file that cannot be read or is not well-formed raises a
    // PlatformError telling the file, the line and what is wrong.
    void load(const QString &fileName);
    // Parses bytes as the file `fileName` would be parsed.
    void parse(const QByteArray &bytes, const QString &fileName);

    // Writes the document over the file it was read from, in the file's own encoding and with
    // its declaration as it was. The file is replaced whole or not at all: a failure (raised
    // as EWriteError) leaves the old file in place.
    void save() const;

    xmlNode *documentElement() const;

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
    static void setAttribute(xmlNode *element, const char *name, const QString &value);

private:
    void release();

    xmlDoc *doc_ = nullptr;
    QString fileName_;
    QByteArray prolog_; // the bytes before the first node, written back as they were
    bool serializerDeclares_ = false;
};
