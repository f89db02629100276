"""Dumps what an independent reader (python-docx) finds in a .docx file, as JSON.

The Word export's tests assert on this dump, never on the XML our own writer made: page
size, orientation and margins; the body's blocks in order (paragraphs with their formatting and
whether they keep with the next, tables with every cell's text, shading, font, size, colour,
alignment and keeping with the next, the column widths, the cell margins, the table borders,
which rows may not break over pages and which repeat atop every page as the header).
"""

import json
import sys

import docx
from docx.oxml.ns import qn
from docx.table import Table
from docx.text.paragraph import Paragraph


def twips(length):
    return None if length is None else length.twips


def enum_name(value):
    return None if value is None else str(value).split(" ")[0].split(".")[-1]


def styles_of(paragraph):
    """The paragraph's style and the styles it is based on, nearest first."""
    style = paragraph.style
    while style is not None:
        yield style
        style = style.base_style


def effective(direct, paragraph, from_style):
    """A direct value, else the first one the style chain gives."""
    if direct is not None:
        return direct
    for style in styles_of(paragraph):
        value = from_style(style)
        if value is not None:
            return value
    return None


def run_format(paragraph):
    runs = paragraph.runs
    if not runs:
        return {}
    font = runs[0].font
    colour = font.color.rgb if font.color is not None and font.color.type is not None else None
    size = effective(font.size, paragraph, lambda style: style.font.size)
    return {
        "bold": bool(effective(font.bold, paragraph, lambda style: style.font.bold)),
        "size": None if size is None else size.pt,
        "font": effective(font.name, paragraph, lambda style: style.font.name),
        "color": None if colour is None else str(colour),
    }


def alignment(paragraph):
    return enum_name(effective(paragraph.alignment, paragraph, lambda style: style.paragraph_format.alignment))


def line_spacing(paragraph):
    return effective(paragraph.paragraph_format.line_spacing, paragraph,
                     lambda style: style.paragraph_format.line_spacing)


def keep_next(paragraph):
    return bool(effective(paragraph.paragraph_format.keep_with_next, paragraph,
                          lambda style: style.paragraph_format.keep_with_next))


def paragraph_dump(paragraph):
    dump = {
        "kind": "p",
        "text": paragraph.text,
        "align": alignment(paragraph),
        "line_spacing": line_spacing(paragraph),
        "keep_next": keep_next(paragraph),
    }
    dump.update(run_format(paragraph))
    return dump


def cell_fill(cell):
    tc_pr = cell._tc.tcPr
    if tc_pr is None:
        return None
    shd = tc_pr.find(qn("w:shd"))
    return None if shd is None else shd.get(qn("w:fill"))


def table_borders(table):
    borders = table._tbl.tblPr.find(qn("w:tblBorders"))
    if borders is None:
        return {}
    return {
        child.tag.split("}")[1]: {"val": child.get(qn("w:val")), "sz": child.get(qn("w:sz"))}
        for child in borders
    }


def cell_margins(table):
    """The table's own left and right cell margins, in twips."""
    margins = table._tbl.tblPr.find(qn("w:tblCellMar"))
    if margins is None:
        return {}
    return {child.tag.split("}")[1]: int(child.get(qn("w:w"))) for child in margins}


def row_flag(row, name):
    """Whether the row's properties set the flag (w:cantSplit, w:tblHeader)."""
    tr_pr = row._tr.trPr
    flag = None if tr_pr is None else tr_pr.find(qn(name))
    return flag is not None and flag.get(qn("w:val"), "true") in ("true", "1", "on")


def table_dump(table):
    rows = []
    for row in table.rows:
        cells = []
        for cell in row.cells:
            paragraph = cell.paragraphs[0]
            entry = {
                "text": cell.text,
                "fill": cell_fill(cell),
                "align": alignment(paragraph),
                "paragraphs": len(cell.paragraphs),
                "keep_next": keep_next(paragraph),
            }
            entry.update(run_format(paragraph))
            cells.append(entry)
        rows.append(cells)
    layout = table._tbl.tblPr.find(qn("w:tblLayout"))
    return {
        "kind": "tbl",
        "rows": rows,
        "cant_split": [row_flag(row, "w:cantSplit") for row in table.rows],
        "header": [row_flag(row, "w:tblHeader") for row in table.rows],
        "columns": len(table.columns),
        "widths": [twips(column.width) for column in table.columns],
        "borders": table_borders(table),
        "cell_margins": cell_margins(table),
        "layout": None if layout is None else layout.get(qn("w:type")),
    }


def main(path):
    document = docx.Document(path)
    section = document.sections[0]
    body = []
    for child in document.element.body.iterchildren():
        if child.tag == qn("w:p"):
            body.append(paragraph_dump(Paragraph(child, document)))
        elif child.tag == qn("w:tbl"):
            body.append(table_dump(Table(child, document)))
        elif child.tag == qn("w:sectPr"):
            body.append({"kind": "sectPr"})
    dump = {
        "page": {
            "width": twips(section.page_width),
            "height": twips(section.page_height),
            "orientation": enum_name(section.orientation),
            "top": twips(section.top_margin),
            "bottom": twips(section.bottom_margin),
            "left": twips(section.left_margin),
            "right": twips(section.right_margin),
        },
        "body": body,
    }
    json.dump(dump, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
