#include "catalogue/XmlDocument.h"

#include "platform/Exceptions.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <memory>

namespace {

// No network, no entity substitution, no DTD loaded or applied; the parser reports into our
// collector, not onto the terminal.
constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF", 3);

struct FirstError {
    QString text;
    int line = 0;
    bool seen = false;
};

// Errors outside a parse context (an encoder that fails on the input) reach the parse as
// well; the terminal is no place for them.
void discardGenericError(void *, const char *, ...)
{
}

void collectError(void *userData, xmlErrorPtr error)
{
    auto *context = static_cast<xmlParserCtxtPtr>(userData);
    auto *first = static_cast<FirstError *>(context->_private);
    if (!first || first->seen || !error || error->level < XML_ERR_ERROR)
        return;
    first->seen = true;
    first->text = QString::fromUtf8(error->message ? error->message : "").trimmed();
    first->line = error->line;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What comes before the first node in a file of an 8-bit or UTF-8 encoding: a byte order
// mark, the declaration as written and the blanks after it.
QByteArray prologOf(const QByteArray &bytes)
{
    const qsizetype start = bytes.startsWith(Utf8ByteOrderMark) ? Utf8ByteOrderMark.size() : 0;
    if (bytes.mid(start, 5) != "<?xml")
        return bytes.left(start);
    qsizetype end = bytes.indexOf("?>", start);
    if (end < 0)
        return bytes.left(start);
    end += 2;
    while (end < bytes.size() && isBlank(bytes[end]))
        ++end;
    return bytes.left(end);
}

bool isBlankText(const xmlNode *node)
{
    if (node->type != XML_TEXT_NODE)
        return false;
    for (const xmlChar *c = node->content; c && *c; ++c)
        if (!isBlank(char(*c)))
            return false;
    return true;
}

xmlNode *skipBlanks(xmlNode *node)
{
    while (node && isBlankText(node))
        node = node->next;
    return node;
}

bool hasNoPrefix(const xmlNs *ns)
{
    return !ns || !ns->prefix;
}

xmlAttr *findAttribute(const xmlNode *element, const char *name)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return nullptr;
    for (xmlAttr *attribute = element->properties; attribute; attribute = attribute->next)
        if (hasNoPrefix(attribute->ns) && xmlStrEqual(attribute->name, BAD_CAST name))
            return attribute;
    return nullptr;
}

} // namespace

XmlDocument::XmlDocument() = default;

XmlDocument::~XmlDocument()
{
    release();
}

void XmlDocument::release()
{
    if (doc_)
        xmlFreeDoc(doc_);
    doc_ = nullptr;
}

void XmlDocument::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Не удалось открыть файл %1: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(QStringLiteral("Не удалось прочитать файл %1: %2").arg(fileName, file.errorString()));
    parse(bytes, fileName);
}

void XmlDocument::parse(const QByteArray &bytes, const QString &fileName)
{
    release();
    fileName_ = fileName;
    // UTF-16 text (a byte order mark or a zero byte among the first two) is left to the
    // serializer, declaration and all; every other encoding keeps its prolog byte for byte.
    serializerDeclares_ = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
                          (bytes.size() > 1 && (bytes[0] == '\0' || bytes[1] == '\0'));
    prolog_ = serializerDeclares_ ? QByteArray() : prologOf(bytes);

    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context)
        throw PlatformError(QStringLiteral("%1: недостаточно памяти для разбора").arg(fileName));
    xmlSetGenericErrorFunc(nullptr, discardGenericError);
    FirstError error;
    context->_private = &error;
    context->sax->serror = collectError;
    const QByteArray url = QFileInfo(fileName).absoluteFilePath().toUtf8();
    doc_ =
        xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), url.constData(), nullptr, ParseOptions);
    if (doc_ && context->wellFormed && !error.seen)
        return;
    release();
    const QString what = error.seen ? error.text : QStringLiteral("документ не является правильным XML");
    throw PlatformError(
        QStringLiteral("%1, строка %2: %3").arg(QFileInfo(fileName).fileName()).arg(error.line).arg(what));
}

void XmlDocument::save() const
{
    if (!doc_)
        throw EWriteError(QStringLiteral("%1: нет документа для записи").arg(fileName_));
    std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> buffer(xmlBufferCreate(), xmlBufferFree);
    // The declaration, when there is one, goes out as it came in; a document that declares no
    // encoding is UTF-8.
    const char *encoding = doc_->encoding ? reinterpret_cast<const char *>(doc_->encoding) : "UTF-8";
    xmlSaveCtxtPtr writer = xmlSaveToBuffer(buffer.get(), encoding, serializerDeclares_ ? 0 : XML_SAVE_NO_DECL);
    if (!writer || xmlSaveDoc(writer, doc_) < 0) {
        if (writer)
            xmlSaveClose(writer);
        throw EWriteError(QStringLiteral("%1: документ не удалось записать").arg(fileName_));
    }
    xmlSaveClose(writer);

    QByteArray text = prolog_;
    text.append(reinterpret_cast<const char *>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
    const QString failure = writeWholeFile(fileName_, text);
    if (!failure.isEmpty())
        throw EWriteError(QStringLiteral("%1: %2").arg(fileName_, failure));
}

xmlNode *XmlDocument::documentElement() const
{
    return doc_ ? xmlDocGetRootElement(doc_) : nullptr;
}

xmlNode *XmlDocument::firstChild(const xmlNode *node)
{
    return node ? skipBlanks(node->children) : nullptr;
}

xmlNode *XmlDocument::nextSibling(const xmlNode *node)
{
    return node ? skipBlanks(node->next) : nullptr;
}

xmlNode *XmlDocument::findChild(const xmlNode *node, const char *name)
{
    for (xmlNode *child = firstChild(node); child; child = nextSibling(child))
        if (isElement(child, name))
            return child;
    return nullptr;
}

bool XmlDocument::isElement(const xmlNode *node, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE && hasNoPrefix(node->ns) && xmlStrEqual(node->name, BAD_CAST name);
}

std::optional<QString> XmlDocument::attribute(const xmlNode *element, const char *name)
{
    const xmlAttr *found = findAttribute(element, name);
    if (!found)
        return std::nullopt;
    xmlChar *value = xmlNodeListGetString(found->doc, found->children, 1);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

void XmlDocument::setAttribute(xmlNode *element, const char *name, const QString &value)
{
    xmlSetProp(element, BAD_CAST name, BAD_CAST value.toUtf8().constData());
}
