#pragma once

#include "export/WordDocument.h"

#include <QByteArray>

// The document as Office Open XML (a .docx package): landscape A4, the title and the
// captioned tables in Tahoma 10 pt with single borders and shaded header cells; a table too wide
// for the page comes in pieces, each under the table's caption (LayOut). A caption goes onto the
// page of its table's first rows, and no row is broken over two pages.
namespace WordExport {

// Page geometry in twentieths of a point (twips): A4 turned sideways, a 40 pt top margin,
// 2 cm on the other sides.
constexpr int PageWidth = 16838;
constexpr int PageHeight = 11906;
constexpr int TopMargin = 800;
constexpr int SideMargin = 1134;
constexpr int UsableWidth = PageWidth - 2 * SideMargin;

// word/document.xml of the document.
QByteArray DocumentXml(const Document &document);

// The package's bytes. Raises PlatformError when it cannot be made.
QByteArray Docx(const Document &document);

} // namespace WordExport
