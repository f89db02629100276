#include "export/DocxWriter.h"

#include "export/ColumnWidths.h"

#include <QXmlStreamWriter>
#include <initializer_list>
#include <utility>

namespace WordExport {

namespace {

const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString Relationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString RelationshipTypes =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

// Half-points.
constexpr int TitleSize = 32;
constexpr int TableSize = 20;
// 1.5 lines for the text between the tables, single lines in the cells.
constexpr int OneAndAHalfLines = 360;
constexpr int SingleLine = 240;

const QString TableFont = QStringLiteral("Tahoma");
const QString DefaultFont = QStringLiteral("Times New Roman");

using Attributes = std::initializer_list<std::pair<QString, QString>>;

// Writes one XML part; every text and attribute is escaped by the stream writer.
class Part {
public:
    explicit Part(QByteArray *bytes) : xml_(bytes)
    {
        xml_.setAutoFormatting(false);
        xml_.writeStartDocument(QStringLiteral("1.0"), true);
    }

    // Opens the word-processing root element, declaring its prefix.
    void startRoot(const QString &name)
    {
        xml_.writeNamespace(W, QStringLiteral("w"));
        start(name);
    }
    void start(const QString &name, Attributes attributes = {})
    {
        xml_.writeStartElement(W, name);
        attribute(attributes);
    }
    void empty(const QString &name, Attributes attributes = {})
    {
        xml_.writeEmptyElement(W, name);
        attribute(attributes);
    }
    void end() { xml_.writeEndElement(); }
    void text(const QString &text)
    {
        xml_.writeStartElement(W, QStringLiteral("t"));
        // Blanks are content: a clear flag's cell holds one.
        xml_.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml_.writeCharacters(XmlText(text));
        xml_.writeEndElement();
    }
    void finish() { xml_.writeEndDocument(); }

private:
    void attribute(Attributes attributes)
    {
        for (const auto &[name, value] : attributes)
            xml_.writeAttribute(W, name, value);
    }

    QXmlStreamWriter xml_;
};

struct RunFormat {
    int size = TitleSize;
    bool bold = false;
    QString font;   // empty: the document's
    QString colour; // empty: automatic
};

void runProperties(Part &part, const RunFormat &format)
{
    part.start(QStringLiteral("rPr"));
    if (!format.font.isEmpty())
        part.empty(QStringLiteral("rFonts"), {{QStringLiteral("ascii"), format.font},
                                              {QStringLiteral("hAnsi"), format.font},
                                              {QStringLiteral("cs"), format.font}});
    if (format.bold) {
        part.empty(QStringLiteral("b"));
        part.empty(QStringLiteral("bCs"));
    }
    if (!format.colour.isEmpty())
        part.empty(QStringLiteral("color"), {{QStringLiteral("val"), format.colour}});
    const QString size = QString::number(format.size);
    part.empty(QStringLiteral("sz"), {{QStringLiteral("val"), size}});
    part.empty(QStringLiteral("szCs"), {{QStringLiteral("val"), size}});
    part.end();
}

// One paragraph; its mark carries the run format too, so an empty one keeps its height.
void paragraph(Part &part, const QString &text, const RunFormat &format, int line, bool left)
{
    part.start(QStringLiteral("p"));
    part.start(QStringLiteral("pPr"));
    part.empty(QStringLiteral("spacing"), {{QStringLiteral("after"), QStringLiteral("0")},
                                           {QStringLiteral("line"), QString::number(line)},
                                           {QStringLiteral("lineRule"), QStringLiteral("auto")}});
    part.empty(QStringLiteral("jc"),
               {{QStringLiteral("val"), left ? QStringLiteral("left") : QStringLiteral("center")}});
    runProperties(part, format);
    part.end();
    if (!text.isEmpty()) {
        part.start(QStringLiteral("r"));
        runProperties(part, format);
        part.text(text);
        part.end();
    }
    part.end();
}

void bodyParagraph(Part &part, const QString &text, bool bold = false)
{
    paragraph(part, text, {TitleSize, bold, {}, {}}, OneAndAHalfLines, true);
}

void width(Part &part, const QString &element, int twips)
{
    part.empty(element,
               {{QStringLiteral("w"), QString::number(twips)}, {QStringLiteral("type"), QStringLiteral("dxa")}});
}

void tableProperties(Part &part, int totalWidth)
{
    part.start(QStringLiteral("tblPr"));
    width(part, QStringLiteral("tblW"), totalWidth);
    part.start(QStringLiteral("tblBorders"));
    // The schema's order: top, left, bottom, right, then the inner lines.
    for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        part.empty(QString::fromLatin1(side), {{QStringLiteral("val"), QStringLiteral("single")},
                                               {QStringLiteral("sz"), QStringLiteral("4")},
                                               {QStringLiteral("space"), QStringLiteral("0")},
                                               {QStringLiteral("color"), QStringLiteral("auto")}});
    part.end();
    part.empty(QStringLiteral("tblLayout"), {{QStringLiteral("type"), QStringLiteral("fixed")}});
    part.start(QStringLiteral("tblCellMar"));
    width(part, QStringLiteral("left"), CellMargin);
    width(part, QStringLiteral("right"), CellMargin);
    part.end();
    part.end();
}

void table(Part &part, const Table &table)
{
    const std::vector<int> widths = ColumnWidths(table, UsableWidth);
    int total = 0;
    for (int each : widths)
        total += each;
    part.start(QStringLiteral("tbl"));
    tableProperties(part, total);
    part.start(QStringLiteral("tblGrid"));
    for (int each : widths)
        part.empty(QStringLiteral("gridCol"), {{QStringLiteral("w"), QString::number(each)}});
    part.end();
    for (int row = 0; row < table.rows(); ++row) {
        part.start(QStringLiteral("tr"));
        for (int column = 0; column < table.columns(); ++column) {
            const Cell &cell = table.cell(row, column);
            part.start(QStringLiteral("tc"));
            part.start(QStringLiteral("tcPr"));
            width(part, QStringLiteral("tcW"), widths[std::size_t(column)]);
            if (!cell.fill.isEmpty())
                part.empty(QStringLiteral("shd"), {{QStringLiteral("val"), QStringLiteral("clear")},
                                                   {QStringLiteral("color"), QStringLiteral("auto")},
                                                   {QStringLiteral("fill"), cell.fill}});
            part.end();
            // Every cell ends with a paragraph, an empty one included.
            paragraph(part, cell.text, {TableSize, false, TableFont, cell.colour}, SingleLine, cell.left);
            part.end();
        }
        part.end();
    }
    part.end();
}

void section(Part &part)
{
    part.start(QStringLiteral("sectPr"));
    part.empty(QStringLiteral("pgSz"), {{QStringLiteral("w"), QString::number(PageWidth)},
                                        {QStringLiteral("h"), QString::number(PageHeight)},
                                        {QStringLiteral("orient"), QStringLiteral("landscape")}});
    const QString side = QString::number(SideMargin);
    part.empty(QStringLiteral("pgMar"), {{QStringLiteral("top"), QString::number(TopMargin)},
                                         {QStringLiteral("right"), side},
                                         {QStringLiteral("bottom"), side},
                                         {QStringLiteral("left"), side},
                                         {QStringLiteral("header"), QStringLiteral("709")},
                                         {QStringLiteral("footer"), QStringLiteral("709")},
                                         {QStringLiteral("gutter"), QStringLiteral("0")}});
    part.end();
}

QByteArray stylesXml()
{
    QByteArray bytes;
    Part part(&bytes);
    part.startRoot(QStringLiteral("styles"));
    part.start(QStringLiteral("docDefaults"));
    part.start(QStringLiteral("rPrDefault"));
    part.start(QStringLiteral("rPr"));
    part.empty(QStringLiteral("rFonts"), {{QStringLiteral("ascii"), DefaultFont},
                                          {QStringLiteral("hAnsi"), DefaultFont},
                                          {QStringLiteral("eastAsia"), DefaultFont},
                                          {QStringLiteral("cs"), DefaultFont}});
    part.empty(QStringLiteral("sz"), {{QStringLiteral("val"), QStringLiteral("24")}});
    part.empty(QStringLiteral("szCs"), {{QStringLiteral("val"), QStringLiteral("24")}});
    part.empty(QStringLiteral("lang"), {{QStringLiteral("val"), QStringLiteral("ru-RU")},
                                        {QStringLiteral("eastAsia"), QStringLiteral("ru-RU")},
                                        {QStringLiteral("bidi"), QStringLiteral("ar-SA")}});
    part.end();
    part.end();
    part.start(QStringLiteral("pPrDefault"));
    part.start(QStringLiteral("pPr"));
    part.empty(QStringLiteral("spacing"), {{QStringLiteral("after"), QStringLiteral("0")},
                                           {QStringLiteral("line"), QString::number(SingleLine)},
                                           {QStringLiteral("lineRule"), QStringLiteral("auto")}});
    part.end();
    part.end();
    part.end();
    part.start(QStringLiteral("style"), {{QStringLiteral("type"), QStringLiteral("paragraph")},
                                         {QStringLiteral("default"), QStringLiteral("1")},
                                         {QStringLiteral("styleId"), QStringLiteral("Normal")}});
    part.empty(QStringLiteral("name"), {{QStringLiteral("val"), QStringLiteral("Normal")}});
    part.empty(QStringLiteral("qFormat"));
    part.end();
    part.start(QStringLiteral("style"), {{QStringLiteral("type"), QStringLiteral("table")},
                                         {QStringLiteral("default"), QStringLiteral("1")},
                                         {QStringLiteral("styleId"), QStringLiteral("TableNormal")}});
    part.empty(QStringLiteral("name"), {{QStringLiteral("val"), QStringLiteral("Normal Table")}});
    part.empty(QStringLiteral("semiHidden"));
    part.start(QStringLiteral("tblPr"));
    part.start(QStringLiteral("tblCellMar"));
    width(part, QStringLiteral("left"), CellMargin);
    width(part, QStringLiteral("right"), CellMargin);
    part.end();
    part.end();
    part.end();
    part.end();
    part.finish();
    return bytes;
}

// A part of the package's own vocabulary (content types, relationships).
class PackagePart {
public:
    PackagePart(QByteArray *bytes, const QString &ns, const QString &root) : xml_(bytes)
    {
        xml_.writeStartDocument(QStringLiteral("1.0"), true);
        xml_.writeDefaultNamespace(ns);
        xml_.writeStartElement(ns, root);
        ns_ = ns;
    }
    void empty(const QString &name, Attributes attributes)
    {
        xml_.writeEmptyElement(ns_, name);
        for (const auto &[attribute, value] : attributes)
            xml_.writeAttribute(attribute, value);
    }
    void finish() { xml_.writeEndDocument(); }

private:
    QXmlStreamWriter xml_;
    QString ns_;
};

QByteArray contentTypesXml()
{
    QByteArray bytes;
    PackagePart part(&bytes, QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"),
                     QStringLiteral("Types"));
    part.empty(
        QStringLiteral("Default"),
        {{QStringLiteral("Extension"), QStringLiteral("rels")},
         {QStringLiteral("ContentType"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml")}});
    part.empty(QStringLiteral("Default"), {{QStringLiteral("Extension"), QStringLiteral("xml")},
                                           {QStringLiteral("ContentType"), QStringLiteral("application/xml")}});
    part.empty(QStringLiteral("Override"),
               {{QStringLiteral("PartName"), QStringLiteral("/word/document.xml")},
                {QStringLiteral("ContentType"),
                 QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml")}});
    part.empty(QStringLiteral("Override"),
               {{QStringLiteral("PartName"), QStringLiteral("/word/styles.xml")},
                {QStringLiteral("ContentType"),
                 QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml")}});
    part.finish();
    return bytes;
}

QByteArray relationshipsXml(const QString &type, const QString &target)
{
    QByteArray bytes;
    PackagePart part(&bytes, Relationships, QStringLiteral("Relationships"));
    part.empty(QStringLiteral("Relationship"), {{QStringLiteral("Id"), QStringLiteral("rId1")},
                                                {QStringLiteral("Type"), RelationshipTypes + type},
                                                {QStringLiteral("Target"), target}});
    part.finish();
    return bytes;
}

bool allowedInXml(char16_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
}

} // namespace

QString XmlText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
        } else if (!c.isSurrogate() && allowedInXml(c.unicode())) {
            kept += c;
        }
    }
    return kept;
}

QByteArray DocumentXml(const Document &document)
{
    QByteArray bytes;
    Part part(&bytes);
    part.startRoot(QStringLiteral("document"));
    part.start(QStringLiteral("body"));
    bodyParagraph(part, document.title, true);
    bodyParagraph(part, QString());
    for (const Table &each : document.tables) {
        bodyParagraph(part, each.caption());
        table(part, each);
        bodyParagraph(part, QString());
    }
    section(part);
    part.end();
    part.end();
    part.finish();
    return bytes;
}

QList<ZipEntry> DocxParts(const Document &document)
{
    return {
        {QStringLiteral("[Content_Types].xml"), contentTypesXml()},
        {QStringLiteral("_rels/.rels"),
         relationshipsXml(QStringLiteral("officeDocument"), QStringLiteral("word/document.xml"))},
        {QStringLiteral("word/_rels/document.xml.rels"),
         relationshipsXml(QStringLiteral("styles"), QStringLiteral("styles.xml"))},
        {QStringLiteral("word/document.xml"), DocumentXml(document)},
        {QStringLiteral("word/styles.xml"), stylesXml()},
    };
}

QByteArray Docx(const Document &document)
{
    return ZipArchive(DocxParts(document));
}

} // namespace WordExport
