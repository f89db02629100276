#include "catalogue/XmlDocument.h"

#include "catalogue/XmlEncoding.h"
#include "catalogue/XmlErrorText.h"
#include "catalogue/XmlSource.h"
#include "platform/Exceptions.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstddef>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

namespace {

// No network, no entity substitution, no DTD loaded or applied; the parser reports into our
// collector, not onto the terminal. The program sees no text made only of blanks, so the
// parser keeps none where it can tell, and keeps short texts in their nodes: a smaller tree is
// built and freed faster.
constexpr int ParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;

struct FirstError {
    QString text;
    int line = 0;
    bool seen = false;
};

// What the parser's handlers share, through the context's private pointer.
struct ParseState {
    FirstError error;
    const XmlDocument::ElementFilter *keep = nullptr;
    int skipping = 0; // depth inside an element left out
    int declaredAttributes = 0;
};

ParseState *stateOf(void *userData)
{
    return static_cast<ParseState *>(static_cast<xmlParserCtxtPtr>(userData)->_private);
}

// Errors outside a parse context (an encoder that fails on the input) reach the parse as
// well; the terminal is no place for them.
void discardGenericError(void *, const char *, ...)
{
}

void collectError(void *userData, xmlErrorPtr error)
{
    ParseState *state = stateOf(userData);
    FirstError *first = state ? &state->error : nullptr;
    if (!first || first->seen || !error || error->level < XML_ERR_ERROR)
        return;
    first->seen = true;
    first->text = XmlErrorText::of(*error);
    first->line = error->line;
}

// Ends the parse with `reason` as its error, at the line the parser has come to.
void refuse(void *userData, const QString &reason)
{
    auto *context = static_cast<xmlParserCtxtPtr>(userData);
    ParseState *state = stateOf(userData);
    FirstError *first = state ? &state->error : nullptr;
    if (first && !first->seen) {
        first->seen = true;
        first->text = reason;
        first->line = context->input ? context->input->line : 0;
    }
    xmlStopParser(context);
}

// An entity declared by the file could be expanded without bound (a few of them nested make
// gigabytes), or name another file: the parse ends at the first declaration.
void refuseEntity(void *userData, const xmlChar *name)
{
    refuse(userData, QStringLiteral("файл объявляет сущность «%1»; объявления сущностей не допускаются")
                         .arg(QString::fromUtf8(reinterpret_cast<const char *>(name))));
}

void refuseParsedEntity(void *userData, const xmlChar *name, int, const xmlChar *, const xmlChar *, xmlChar *)
{
    refuseEntity(userData, name);
}

void refuseUnparsedEntity(void *userData, const xmlChar *name, const xmlChar *, const xmlChar *, const xmlChar *)
{
    refuseEntity(userData, name);
}

// An attribute the document type declares with a default value goes into every element of its
// name, through the same comparisons as one written there: the declarations are bounded as the
// attributes of an element are.
void declareAttribute(void *userData, const xmlChar *element, const xmlChar *name, int type, int def,
                      const xmlChar *defaultValue, xmlEnumerationPtr values)
{
    if (++stateOf(userData)->declaredAttributes <= XmlDocument::MostAttributes) {
        xmlSAX2AttributeDecl(userData, element, name, type, def, defaultValue, values);
        return;
    }
    xmlFreeEnumeration(values);
    refuse(userData, QStringLiteral("файл объявляет больше %1 атрибутов").arg(XmlDocument::MostAttributes));
}

// The line number a node holds for every line from this one on.
constexpr int BigLine = 65535;

// The tree builder's handlers, passed over inside an element the filter leaves out: the
// builder's own state then stays as it was before that element.
void startElement(void *userData, const xmlChar *name, const xmlChar *prefix, const xmlChar *uri, int namespaceCount,
                  const xmlChar **namespaces, int attributeCount, int defaultedCount, const xmlChar **attributes)
{
    ParseState *state = stateOf(userData);
    auto *context = static_cast<xmlParserCtxtPtr>(userData);
    const xmlNode *parent = context->node ? context->node : reinterpret_cast<const xmlNode *>(context->myDoc);
    if (state->skipping > 0 || (!prefix && state->keep && !(*state->keep)(parent, name))) {
        ++state->skipping;
        return;
    }
    xmlSAX2StartElementNs(userData, name, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                          attributes);
    // A node holds a line number up to 65535 only; a later line is kept beside the element, so
    // that a message about it can name its line.
    if (context->node && context->input && context->input->line >= BigLine)
        context->node->psvi = reinterpret_cast<void *>(std::ptrdiff_t(context->input->line));
}

void endElement(void *userData, const xmlChar *name, const xmlChar *prefix, const xmlChar *uri)
{
    ParseState *state = stateOf(userData);
    if (state->skipping > 0) {
        --state->skipping;
        return;
    }
    xmlSAX2EndElementNs(userData, name, prefix, uri);
}

void characters(void *userData, const xmlChar *text, int length)
{
    if (stateOf(userData)->skipping == 0)
        xmlSAX2Characters(userData, text, length);
}

void cdataBlock(void *userData, const xmlChar *text, int length)
{
    if (stateOf(userData)->skipping == 0)
        xmlSAX2CDataBlock(userData, text, length);
}

void comment(void *userData, const xmlChar *text)
{
    if (stateOf(userData)->skipping == 0)
        xmlSAX2Comment(userData, text);
}

void processingInstruction(void *userData, const xmlChar *target, const xmlChar *data)
{
    if (stateOf(userData)->skipping == 0)
        xmlSAX2ProcessingInstruction(userData, target, data);
}

void reference(void *userData, const xmlChar *name)
{
    if (stateOf(userData)->skipping == 0)
        xmlSAX2Reference(userData, name);
}

void filterElements(xmlSAXHandler &handler)
{
    handler.startElementNs = startElement;
    handler.endElementNs = endElement;
    handler.characters = characters;
    handler.cdataBlock = cdataBlock;
    handler.comment = comment;
    handler.processingInstruction = processingInstruction;
    handler.reference = reference;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A value as markup between `quote`s: printable ASCII as it is, but for the characters that
// would end or begin markup there, and every other character as a character reference, which
// means the same in any encoding.
QByteArray markupOf(const QString &value, char quote)
{
    QByteArray markup;
    for (char32_t c : value.toUcs4()) {
        if (c == '&')
            markup += "&amp;";
        else if (c == '<')
            markup += "&lt;";
        else if (c == char32_t(quote))
            markup += quote == '"' ? "&quot;" : "&apos;";
        else if (c >= 0x20 && c < 0x7F)
            markup += char(c);
        else
            markup += "&#" + QByteArray::number(uint(c)) + ';';
    }
    return markup;
}

const xmlChar *prefixOf(const xmlNs *ns)
{
    return ns ? ns->prefix : nullptr;
}

bool sameAttributes(const xmlNode *a, const xmlNode *b)
{
    const xmlAttr *x = a->properties;
    const xmlAttr *y = b->properties;
    for (; x && y; x = x->next, y = y->next)
        if (!xmlStrEqual(x->name, y->name) || !xmlStrEqual(prefixOf(x->ns), prefixOf(y->ns)) ||
            XmlDocument::attributeText(x) != XmlDocument::attributeText(y))
            return false;
    return !x && !y;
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

// Two lists of sibling nodes that say the same: names, texts, attributes, all the way down.
bool sameNodes(const xmlNode *a, const xmlNode *b)
{
    for (a = skipBlanks(const_cast<xmlNode *>(a)), b = skipBlanks(const_cast<xmlNode *>(b)); a || b;
         a = XmlDocument::nextSibling(a), b = XmlDocument::nextSibling(b)) {
        if (!a || !b || a->type != b->type || !xmlStrEqual(a->name, b->name))
            return false;
        // The document type node is shaped otherwise; its subset holds no attribute values.
        if (a->type == XML_DTD_NODE)
            continue;
        if (!xmlStrEqual(prefixOf(a->ns), prefixOf(b->ns)) || !xmlStrEqual(a->content, b->content))
            return false;
        if (a->type == XML_ELEMENT_NODE && (!sameAttributes(a, b) || !sameNodes(a->children, b->children)))
            return false;
    }
    return true;
}

} // namespace

XmlDocument::XmlDocument() = default;

XmlDocument::~XmlDocument()
{
    release();
}

void XmlDocument::release()
{
    // The file's one large block goes before the tree's many small ones: freed after them, it
    // would have the allocator merge them all there and then, which costs a good part of a
    // load.
    bytes_ = QByteArray();
    if (doc_)
        xmlFreeDoc(doc_);
    doc_ = nullptr;
}

void XmlDocument::load(const QString &fileName, const ElementFilter &keep)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Не удалось открыть файл %1: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(QStringLiteral("Не удалось прочитать файл %1: %2").arg(fileName, file.errorString()));
    parse(bytes, fileName, keep);
}

void XmlDocument::parse(const QByteArray &bytes, const QString &fileName, const ElementFilter &keep)
{
    release();
    fileName_ = fileName;
    bytes_ = bytes;
    changes_.clear();
    filtered_ = bool(keep);

    // Bounded before the parse: the parser compares the attributes before it hands them on.
    // The bound is found by the scanner, which must read the file as the parser will.
    if (const std::optional<QString> unscannable = XmlEncoding::unscannable(bytes))
        throw PlatformError(QStringLiteral("%1: %2").arg(QFileInfo(fileName).fileName(), *unscannable));
    if (const std::optional<XmlSource::CrowdedTag> crowded = XmlSource::crowdedTag(bytes, MostAttributes))
        throw PlatformError(QStringLiteral("%1, строка %2: у элемента «%3» больше %4 атрибутов")
                                .arg(QFileInfo(fileName).fileName())
                                .arg(crowded->line)
                                .arg(crowded->name)
                                .arg(MostAttributes));
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context)
        throw PlatformError(QStringLiteral("%1: недостаточно памяти для разбора").arg(fileName));
    xmlSetGenericErrorFunc(nullptr, discardGenericError);
    ParseState state;
    FirstError &error = state.error;
    context->_private = &state;
    if (keep) {
        state.keep = &keep;
        filterElements(*context->sax);
    }
    context->sax->startElementNs = startElement;
    context->sax->serror = collectError;
    context->sax->entityDecl = refuseParsedEntity;
    context->sax->unparsedEntityDecl = refuseUnparsedEntity;
    context->sax->attributeDecl = declareAttribute;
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

std::vector<qsizetype> XmlDocument::elementOrdinals() const
{
    QHash<const xmlNode *, qsizetype> ordinalOf;
    for (const Change &change : changes_)
        ordinalOf.insert(change.element, -1);
    qsizetype count = 0;
    // Depth first in document order, as the elements' start tags stand in the file.
    std::vector<const xmlNode *> pending{documentElement()};
    std::vector<const xmlNode *> children;
    while (!pending.empty()) {
        const xmlNode *node = pending.back();
        pending.pop_back();
        if (!node || node->type != XML_ELEMENT_NODE)
            continue;
        if (const auto found = ordinalOf.find(node); found != ordinalOf.end())
            *found = count;
        ++count;
        children.clear();
        for (const xmlNode *child = node->children; child; child = child->next)
            children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    std::vector<qsizetype> ordinals;
    for (const Change &change : changes_)
        ordinals.push_back(ordinalOf.value(change.element));
    ordinals.push_back(count);
    return ordinals;
}

QByteArray XmlDocument::changedBytes() const
{
    if (!doc_ || filtered_)
        throw EWriteError(QStringLiteral("%1: нет документа для записи").arg(fileName_));
    const auto lost = [this](const QString &what) {
        return EWriteError(QStringLiteral("%1: %2").arg(fileName_, what));
    };
    const XmlSource source(bytes_);
    const std::vector<qsizetype> ordinals = elementOrdinals();
    if (!source.isReadable() || source.startTagCount() != ordinals.back())
        throw lost(QStringLiteral("разметка файла не найдена в его байтах"));

    std::vector<XmlSource::Replacement> replacements;
    for (std::size_t i = 0; i < changes_.size(); ++i) {
        const Change &change = changes_[i];
        const qsizetype tag = ordinals[i];
        const QByteArrayView elementName(reinterpret_cast<const char *>(change.element->name));
        const std::optional<XmlSource::Value> value =
            tag < 0 || !source.hasName(tag, elementName) ? std::nullopt : source.attributeValue(tag, change.name);
        if (!value)
            throw lost(QStringLiteral("атрибут %1 не найден в байтах файла").arg(QString::fromLatin1(change.name)));
        replacements.push_back({*value, markupOf(change.value, value->quote)});
    }
    // The new bytes must read as the changed document does: a value found at the wrong place
    // (an encoding whose multi-byte characters hold markup bytes) is caught here, before any
    // byte is written.
    QByteArray bytes = source.replaced(std::move(replacements));
    XmlDocument written;
    try {
        written.parse(bytes, fileName_);
    } catch (const PlatformError &) {
        throw lost(QStringLiteral("изменённый файл не читается"));
    }
    if (!sameNodes(doc_->children, written.doc_->children))
        throw lost(QStringLiteral("изменённый файл читается иначе"));
    return bytes;
}

void XmlDocument::save() const
{
    const QString failure = writeWholeFile(fileName_, changedBytes());
    if (!failure.isEmpty())
        throw EWriteError(QStringLiteral("%1: %2").arg(fileName_, failure));
}

xmlNode *XmlDocument::documentElement() const
{
    return doc_ ? xmlDocGetRootElement(doc_) : nullptr;
}

int XmlDocument::lineOf(const xmlNode *element)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return 0;
    if (element->line >= BigLine && element->psvi)
        return int(reinterpret_cast<std::ptrdiff_t>(element->psvi));
    return element->line;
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
    return attributeText(found);
}

QString XmlDocument::attributeText(const xmlAttr *attribute)
{
    const xmlNode *value = attribute ? attribute->children : nullptr;
    if (!value)
        return QString();
    // The usual case: one text, read in place.
    if (value->type == XML_TEXT_NODE && !value->next)
        return QString::fromUtf8(reinterpret_cast<const char *>(value->content));
    // Character and predefined references are text already; a reference to an entity that is
    // declared nowhere (possible beside an external DTD, which is not read) has no text.
    QByteArray joined;
    for (; value; value = value->next)
        if (value->type == XML_TEXT_NODE && value->content)
            joined += reinterpret_cast<const char *>(value->content);
    return QString::fromUtf8(joined);
}

void XmlDocument::setAttribute(xmlNode *element, const char *name, const QString &value)
{
    if (!findAttribute(element, name))
        throw EWriteError(QStringLiteral("%1: у элемента нет атрибута %2").arg(fileName_, QLatin1String(name)));
    xmlSetProp(element, BAD_CAST name, BAD_CAST value.toUtf8().constData());
    for (Change &change : changes_)
        if (change.element == element && change.name == name) {
            change.value = value;
            return;
        }
    changes_.push_back({element, QByteArray(name), value});
}
