/*
 * Writes a document as a .docx package: a bold title, then each table as one captioned Word table
 * per piece LayOut splits it into, along with a style sheet, the content-type list and two
 * relationship parts, all zipped in a fixed order. Part builds the word-processing XML as text
 * through a stream writer and encodes it to UTF-8 once, in finish; PackagePart does the same for
 * the package's own vocabulary. Each start must be matched by an end in order, since the writer
 * closes the innermost open element. Cells name the TableCell style instead of repeating its font
 * and size, so stylesXml must define that style under the same id.
 */
#include "export/DocxWriter.h"

#include "export/TableLayout.h"
#include "export/ZipArchive.h"
#include "platform/XmlText.h"

#include <QXmlStreamWriter>
#include <initializer_list>
#include <utility>

namespace WordExport {

namespace {

// Namespace of both relationship parts; each relationship's type is a name appended to
// RelationshipTypes.
const QString Relationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString RelationshipTypes =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

// Half-points.
constexpr int TitleSize = 32;
// TableSize is 10 pt, the size ColumnWidths measures texts at, so the fixed widths fit; TitleSize
// is 16 pt.
constexpr int TableSize = 20;
// 1.5 lines for the text between the tables, single lines in the cells.
constexpr int OneAndAHalfLines = 360;
// Under lineRule auto, w:line counts 240ths of a line.
constexpr int SingleLine = 240;
// The rows of a table that go onto one page with its caption: the header and two more.
constexpr int KeptRows = 3;

// Tahoma is one of the faces TextWidth measures; text outside the tables falls back to the default
// font.
const QString TableFont = QStringLiteral("Tahoma");
const QString DefaultFont = QStringLiteral("Times New Roman");
// The paragraph style of every table cell: Tahoma 10 pt, centred, single lines. Tens of
// thousands of cells carry only its name, not the formatting itself.
const QString CellStyle = QStringLiteral("TableCell");

using Attributes = std::initializer_list<std::pair<QString, QString>>;

// Writes one XML part, word-processing elements by their prefixed names; every text and
// attribute is escaped by the stream writer. The part is built as text and encoded once.
class Part {
public:
    // No indentation or line breaks are added between elements; the declaration is marked
    // standalone.
    Part()
    {
        xml_.setAutoFormatting(false);
        xml_.writeStartDocument(QStringLiteral("1.0"), true);
    }

    // Opens the root element, declaring the word-processing prefix.
    void startRoot(const QString &name)
    {
        // Written right after the start element, the namespace becomes an attribute of the root,
        // and every later w: name depends on it.
        start(name);
        xml_.writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"),
                            QStringLiteral("w"));
    }
    void start(const QString &name, Attributes attributes = {})
    {
        xml_.writeStartElement(name);
        // Attributes can only follow the start tag before any child or text is written, which is
        // why they go here at once.
        attribute(attributes);
    }
    void empty(const QString &name, Attributes attributes = {})
    {
        xml_.writeEmptyElement(name);
        attribute(attributes);
    }
    void end() { xml_.writeEndElement(); }
    // Each call makes its own w:t element, which callers place inside a run.
    void text(const QString &text)
    {
        xml_.writeStartElement(QStringLiteral("w:t"));
        // Blanks at the ends are content (a clear flag's cell holds one): they are kept.
        if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace() || text.contains(QLatin1String("  "))))
            xml_.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml_.writeCharacters(XmlText(text));
        xml_.writeEndElement();
    }
    // Ending the document closes any elements still open before the text is encoded.
    QByteArray finish()
    {
        xml_.writeEndDocument();
        return text_.toUtf8();
    }

private:
    void attribute(Attributes attributes)
    {
        for (const auto &[name, value] : attributes)
            xml_.writeAttribute(name, value);
    }

    QString text_;
    // Declared after text_, so the string is constructed before the writer is given its address.
    QXmlStreamWriter xml_{&text_};
};

QString number(int value)
{
    return QString::number(value);
}

// One face for the ascii, hAnsi and cs ranges; eastAsia keeps the default font's.
void fonts(Part &part, const QString &font)
{
    part.empty(QStringLiteral("w:rFonts"),
               {{QStringLiteral("w:ascii"), font}, {QStringLiteral("w:hAnsi"), font}, {QStringLiteral("w:cs"), font}});
}

// Sets both the regular and the complex-script size, in half-points: 20 gives 10 pt.
void size(Part &part, int halfPoints)
{
    part.empty(QStringLiteral("w:sz"), {{QStringLiteral("w:val"), number(halfPoints)}});
    part.empty(QStringLiteral("w:szCs"), {{QStringLiteral("w:val"), number(halfPoints)}});
}

// No space after the paragraph; line is the spacing in 240ths of a line.
void spacing(Part &part, int line)
{
    part.empty(QStringLiteral("w:spacing"), {{QStringLiteral("w:after"), QStringLiteral("0")},
                                             {QStringLiteral("w:line"), number(line)},
                                             {QStringLiteral("w:lineRule"), QStringLiteral("auto")}});
}

// Passing false centres; cells only emit this for left, since their style already centres.
void alignment(Part &part, bool left)
{
    part.empty(QStringLiteral("w:jc"),
               {{QStringLiteral("w:val"), left ? QStringLiteral("left") : QStringLiteral("center")}});
}

// The type dxa marks the value as twips, the unit ColumnWidths works in.
void width(Part &part, const QString &element, int twips)
{
    part.empty(element, {{QStringLiteral("w:w"), number(twips)}, {QStringLiteral("w:type"), QStringLiteral("dxa")}});
}

// Bold sets w:bCs as well as w:b, so complex-script text is bold too; the size is the 16 pt title
// size whether bold or not.
void bodyRunProperties(Part &part, bool bold)
{
    part.start(QStringLiteral("w:rPr"));
    if (bold) {
        part.empty(QStringLiteral("w:b"));
        part.empty(QStringLiteral("w:bCs"));
    }
    size(part, TitleSize);
    part.end();
}

// A paragraph between the tables: 16 pt, 1.5 lines, left; its mark carries the run format too,
// so an empty one keeps its height.
void bodyParagraph(Part &part, const QString &text, bool bold = false, bool keepNext = false)
{
    part.start(QStringLiteral("w:p"));
    part.start(QStringLiteral("w:pPr"));
    if (keepNext)
        part.empty(QStringLiteral("w:keepNext"));
    spacing(part, OneAndAHalfLines);
    alignment(part, true);
    bodyRunProperties(part, bold);
    part.end();
    // An empty text writes no run, only the formatted paragraph mark.
    if (!text.isEmpty()) {
        part.start(QStringLiteral("w:r"));
        bodyRunProperties(part, bold);
        part.text(text);
        part.end();
    }
    part.end();
}

// Only the style name, keepNext and a left alignment go into the paragraph; font, size and
// centring come from CellStyle.
void cellParagraph(Part &part, const Cell &cell, bool keepNext)
{
    part.start(QStringLiteral("w:p"));
    part.start(QStringLiteral("w:pPr"));
    part.empty(QStringLiteral("w:pStyle"), {{QStringLiteral("w:val"), CellStyle}});
    if (keepNext)
        part.empty(QStringLiteral("w:keepNext"));
    if (cell.left)
        alignment(part, true);
    part.end();
    // An empty cell gets a paragraph with no run.
    if (!cell.text.isEmpty()) {
        part.start(QStringLiteral("w:r"));
        // With an empty colour, no run properties are written and the text keeps the colour the
        // style gives it.
        if (!cell.colour.isEmpty()) {
            part.start(QStringLiteral("w:rPr"));
            part.empty(QStringLiteral("w:color"), {{QStringLiteral("w:val"), cell.colour}});
            part.end();
        }
        part.text(cell.text);
        part.end();
    }
    part.end();
}

// Borders are single lines on every side and between all cells; w:sz counts eighths of a point, so
// 4 is half a point.
void tableProperties(Part &part, int totalWidth)
{
    part.start(QStringLiteral("w:tblPr"));
    width(part, QStringLiteral("w:tblW"), totalWidth);
    part.start(QStringLiteral("w:tblBorders"));
    // The schema's order: top, left, bottom, right, then the inner lines.
    for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
        part.empty(QString::fromLatin1(side), {{QStringLiteral("w:val"), QStringLiteral("single")},
                                               {QStringLiteral("w:sz"), QStringLiteral("4")},
                                               {QStringLiteral("w:space"), QStringLiteral("0")},
                                               {QStringLiteral("w:color"), QStringLiteral("auto")}});
    part.end();
    // Fixed layout keeps the grid widths as given instead of fitting the columns to the text.
    part.empty(QStringLiteral("w:tblLayout"), {{QStringLiteral("w:type"), QStringLiteral("fixed")}});
    // The cell margins match the CellMargin the column widths were computed with; the default
    // table style sets the same.
    part.start(QStringLiteral("w:tblCellMar"));
    width(part, QStringLiteral("w:left"), CellMargin);
    width(part, QStringLiteral("w:right"), CellMargin);
    part.end();
    part.end();
}

// The total is the sum of the piece's widths, the same numbers given to w:tblGrid and each w:tcW,
// so the three agree.
void table(Part &part, const Table &table, const TablePiece &piece)
{
    int total = 0;
    for (int each : piece.widths)
        total += each;
    part.start(QStringLiteral("w:tbl"));
    tableProperties(part, total);
    part.start(QStringLiteral("w:tblGrid"));
    for (int each : piece.widths)
        part.empty(QStringLiteral("w:gridCol"), {{QStringLiteral("w:w"), number(each)}});
    part.end();
    // Every row of the table is written but only the piece's columns: entry i maps to table column
    // piece.columns[i] with width piece.widths[i], so widths needs at least as many entries as
    // columns.
    for (int row = 0; row < table.rows(); ++row) {
        part.start(QStringLiteral("w:tr"));
        // A row is not torn over two pages: a key's name would stand apart from its flags. The
        // header comes again atop every page the table runs onto.
        part.start(QStringLiteral("w:trPr"));
        part.empty(QStringLiteral("w:cantSplit"));
        if (row == 0)
            part.empty(QStringLiteral("w:tblHeader"));
        part.end();
        // The header and the first rows stay together, and the caption, kept with the header,
        // with them; the rest of a long table may go on the next page.
        const bool keepNext = row + 1 < KeptRows && row + 1 < table.rows();
        for (std::size_t i = 0; i < piece.columns.size(); ++i) {
            const Cell &cell = table.cell(row, piece.columns[i]);
            part.start(QStringLiteral("w:tc"));
            part.start(QStringLiteral("w:tcPr"));
            width(part, QStringLiteral("w:tcW"), piece.widths[i]);
            if (!cell.fill.isEmpty())
                part.empty(QStringLiteral("w:shd"), {{QStringLiteral("w:val"), QStringLiteral("clear")},
                                                     {QStringLiteral("w:color"), QStringLiteral("auto")},
                                                     {QStringLiteral("w:fill"), cell.fill}});
            part.end();
            // Every cell ends with a paragraph, an empty one included.
            cellParagraph(part, cell, keepNext);
            part.end();
        }
        part.end();
    }
    part.end();
}

// w:orient does not swap the sizes, so PageWidth and PageHeight are taken as given; the bottom
// margin takes the side margin, and only the top has its own.
void section(Part &part)
{
    part.start(QStringLiteral("w:sectPr"));
    part.empty(QStringLiteral("w:pgSz"), {{QStringLiteral("w:w"), number(PageWidth)},
                                          {QStringLiteral("w:h"), number(PageHeight)},
                                          {QStringLiteral("w:orient"), QStringLiteral("landscape")}});
    const QString side = number(SideMargin);
    part.empty(QStringLiteral("w:pgMar"), {{QStringLiteral("w:top"), number(TopMargin)},
                                           {QStringLiteral("w:right"), side},
                                           {QStringLiteral("w:bottom"), side},
                                           {QStringLiteral("w:left"), side},
                                           {QStringLiteral("w:header"), QStringLiteral("709")},
                                           {QStringLiteral("w:footer"), QStringLiteral("709")},
                                           {QStringLiteral("w:gutter"), QStringLiteral("0")}});
    part.end();
}

// Leaves the w:style element open for the caller to fill and close with end().
void startStyle(Part &part, const QString &type, const QString &id, const QString &name, bool isDefault)
{
    part.start(QStringLiteral("w:style"),
               {{QStringLiteral("w:type"), type},
                {QStringLiteral("w:default"), isDefault ? QStringLiteral("1") : QStringLiteral("0")},
                {QStringLiteral("w:styleId"), id}});
    part.empty(QStringLiteral("w:name"), {{QStringLiteral("w:val"), name}});
}

// The document defaults are Times New Roman 12 pt (24 half-points), Russian text and single
// spacing with no space after; the styles that follow are Normal, the cell style and the default
// table style.
QByteArray stylesXml()
{
    Part part;
    part.startRoot(QStringLiteral("w:styles"));
    part.start(QStringLiteral("w:docDefaults"));
    part.start(QStringLiteral("w:rPrDefault"));
    part.start(QStringLiteral("w:rPr"));
    part.empty(QStringLiteral("w:rFonts"), {{QStringLiteral("w:ascii"), DefaultFont},
                                            {QStringLiteral("w:hAnsi"), DefaultFont},
                                            {QStringLiteral("w:eastAsia"), DefaultFont},
                                            {QStringLiteral("w:cs"), DefaultFont}});
    size(part, 24);
    part.empty(QStringLiteral("w:lang"), {{QStringLiteral("w:val"), QStringLiteral("ru-RU")},
                                          {QStringLiteral("w:eastAsia"), QStringLiteral("ru-RU")},
                                          {QStringLiteral("w:bidi"), QStringLiteral("ar-SA")}});
    part.end();
    part.end();
    part.start(QStringLiteral("w:pPrDefault"));
    part.start(QStringLiteral("w:pPr"));
    spacing(part, SingleLine);
    part.end();
    part.end();
    part.end();

    // Normal is the default paragraph style, so body paragraphs, which name no style, take it.
    startStyle(part, QStringLiteral("paragraph"), QStringLiteral("Normal"), QStringLiteral("Normal"), true);
    part.empty(QStringLiteral("w:qFormat"));
    part.end();

    // The id here must equal what cellParagraph writes in w:pStyle; the style adds single lines,
    // centring, Tahoma and 10 pt on top of Normal.
    startStyle(part, QStringLiteral("paragraph"), CellStyle, QStringLiteral("Table Cell"), false);
    part.empty(QStringLiteral("w:basedOn"), {{QStringLiteral("w:val"), QStringLiteral("Normal")}});
    part.start(QStringLiteral("w:pPr"));
    spacing(part, SingleLine);
    alignment(part, false);
    part.end();
    part.start(QStringLiteral("w:rPr"));
    fonts(part, TableFont);
    size(part, TableSize);
    part.end();
    part.end();

    // The default table style, so every table without a style of its own gets these cell margins.
    startStyle(part, QStringLiteral("table"), QStringLiteral("TableNormal"), QStringLiteral("Normal Table"), true);
    part.empty(QStringLiteral("w:semiHidden"));
    part.start(QStringLiteral("w:tblPr"));
    part.start(QStringLiteral("w:tblCellMar"));
    width(part, QStringLiteral("w:left"), CellMargin);
    width(part, QStringLiteral("w:right"), CellMargin);
    part.end();
    part.end();
    part.end();

    part.end();
    return part.finish();
}

// A part of the package's own vocabulary (content types, relationships): one root element in
// its default namespace, holding empty elements.
class PackagePart {
public:
    // The default namespace is declared before the root starts, so the root and every empty
    // element are written in ns without a prefix.
    PackagePart(const QString &ns, const QString &root)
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
    QByteArray finish()
    {
        xml_.writeEndDocument();
        return text_.toUtf8();
    }

private:
    QString text_;
    QXmlStreamWriter xml_{&text_};
    QString ns_;
};

// The Override part names must match the names DocxParts stores the parts under, with a leading
// slash; other .xml and .rels parts get their type by extension.
QByteArray contentTypesXml()
{
    PackagePart part(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"),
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
    return part.finish();
}

// One relationship with id rId1 of the given type; a relative target resolves against the folder
// of the part that holds the .rels folder, so styles.xml lands beside word/document.xml.
QByteArray relationshipsXml(const QString &type, const QString &target)
{
    PackagePart part(Relationships, QStringLiteral("Relationships"));
    part.empty(QStringLiteral("Relationship"), {{QStringLiteral("Id"), QStringLiteral("rId1")},
                                                {QStringLiteral("Type"), RelationshipTypes + type},
                                                {QStringLiteral("Target"), target}});
    return part.finish();
}

} // namespace

// The title in bold, then an empty line, then for each table piece its caption kept with the
// table, the table, and an empty line.
QByteArray DocumentXml(const Document &document)
{
    Part part;
    part.startRoot(QStringLiteral("w:document"));
    part.start(QStringLiteral("w:body"));
    bodyParagraph(part, document.title, true);
    bodyParagraph(part, QString());
    // Each piece LayOut returns for UsableWidth gets its own copy of the table's caption.
    for (const Table &each : document.tables)
        for (const TablePiece &piece : LayOut(each, UsableWidth)) {
            // A caption never stands alone at the foot of a page.
            bodyParagraph(part, each.caption(), false, true);
            table(part, each, piece);
            bodyParagraph(part, QString());
        }
    // The section properties must be the last child of the body.
    section(part);
    // Closes w:body, then w:document, before finish encodes the part.
    part.end();
    part.end();
    return part.finish();
}

namespace {

// Every part of the package, in the order they are stored.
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

} // namespace

// The whole package is built in memory and returned as the bytes of the zip archive.
QByteArray Docx(const Document &document)
{
    return ZipArchive(DocxParts(document));
}

} // namespace WordExport
