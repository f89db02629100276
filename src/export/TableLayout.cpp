#include "export/TableLayout.h"

#include "platform/Tahoma.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>

namespace WordExport {

namespace {

// At this pixel size one pixel of advance is one twip of the text at 10 pt.
constexpr int MeasuringPixelSize = 200;
// Room for rounding and for the office suite's own measure.
constexpr int Slack = 20;
constexpr int Margins = 2 * CellMargin + Slack;

// Advances per character: cell texts repeat few characters, and summing them is far faster
// than laying out every text; kerning is lost in the slack. Each is the wider of two faces:
// Tahoma, as Word sets the tables, and DejaVu Sans, which the free office suites put in its
// place where Tahoma is not installed for them, so the texts fit in either.
int charWidth(char16_t c)
{
    static QHash<char16_t, int> widths;
    if (const auto found = widths.constFind(c); found != widths.constEnd())
        return *found;
    static const std::array<QFontMetricsF, 2> faces = [] {
        const auto measure = [](const QString &family) {
            QFont font(family);
            font.setPixelSize(MeasuringPixelSize);
            return QFontMetricsF(font);
        };
        // "Tahoma" names Tahoma itself where the program finds its files.
        Tahoma::load();
        return std::array{measure(QStringLiteral("Tahoma")), measure(QStringLiteral("DejaVu Sans"))};
    }();
    int width = 0;
    for (const QFontMetricsF &face : faces)
        width = std::max(width, int(std::ceil(face.horizontalAdvance(QChar(c)))));
    widths.insert(c, width);
    return width;
}

// What one column needs: its longest word, which must not break, and its widest text on one
// line, both with the cell margins.
struct Need {
    int word;
    int line;
};

std::vector<Need> needs(const Table &table, int usableWidth)
{
    // No column narrower than two digits, none kept wider than a third of the page for a word.
    static const int MinimumWidth = TextWidth(u"00") + Margins;
    const int longestWord = std::max(MinimumWidth, usableWidth / 3);
    std::vector<Need> found(std::size_t(table.columns()), {MinimumWidth, MinimumWidth});
    for (std::size_t column = 0; column < found.size(); ++column) {
        Need &need = found[column];
        const bool oneLine = table.keptOnOneLine(int(column));
        for (int row = 0; row < table.rows(); ++row) {
            const QString &text = table.cell(row, int(column)).text;
            const int line = TextWidth(text) + Margins;
            need.line = std::max(need.line, line);
            // A text kept on one line does not break while the page allows.
            if (oneLine)
                need.word = std::max(need.word, std::min(line, longestWord));
            for (const QStringView part : QStringView(text).split(u' ', Qt::SkipEmptyParts))
                need.word = std::max(need.word, std::min(TextWidth(part) + Margins, longestWord));
        }
    }
    return found;
}

// The widths of the piece's columns: every text on one line where the page allows, else every
// word whole and the room left shared by what each column lacks for one line.
void share(TablePiece &piece, const std::vector<Need> &need, int usableWidth)
{
    long long words = 0;
    long long lines = 0;
    for (int column : piece.columns) {
        words += need[std::size_t(column)].word;
        lines += need[std::size_t(column)].line;
    }
    for (int column : piece.columns) {
        const Need &each = need[std::size_t(column)];
        int width = each.line;
        if (lines > usableWidth)
            width = words < usableWidth
                        ? each.word + int((each.line - each.word) * (usableWidth - words) / (lines - words))
                        : each.word;
        piece.widths.push_back(width);
    }
}

} // namespace

int TextWidth(QStringView text)
{
    int width = 0;
    for (QChar c : text)
        width += charWidth(c.unicode());
    return width;
}

std::vector<TablePiece> LayOut(const Table &table, int usableWidth)
{
    const std::vector<Need> need = needs(table, usableWidth);
    const int count = table.columns();
    const int names = table.nameColumns();
    const auto wordsOf = [&](int first, int end) {
        int width = 0;
        for (int column = first; column < end; ++column)
            width += need[std::size_t(column)].word;
        return width;
    };
    const int namesWidth = wordsOf(0, names);

    // How many columns from `first` on, short of `end`, go into one piece, `most` at most: as
    // many as fit, one at least, so a table always ends.
    const auto fitting = [&](int first, int end, int most) {
        int taken = 0;
        for (int used = namesWidth; first + taken < end && taken < most; ++taken) {
            used += need[std::size_t(first + taken)].word;
            if (taken > 0 && used > usableWidth)
                break;
        }
        return taken;
    };

    std::vector<TablePiece> pieces;
    // Columns [first, end) into the last piece or, with `fresh`, into a new one that repeats
    // the names.
    const auto place = [&](bool fresh, int first, int end) {
        if (fresh) {
            pieces.emplace_back();
            for (int column = 0; column < names; ++column)
                pieces.back().columns.push_back(column);
        }
        for (int column = first; column < end; ++column)
            pieces.back().columns.push_back(column);
    };
    int room = 0; // what the last piece has left
    std::vector<int> bounds{names};
    bounds.insert(bounds.end(), table.groupStarts().begin(), table.groupStarts().end());
    bounds.push_back(count);
    for (std::size_t group = 0; group + 1 < bounds.size(); ++group) {
        const int first = bounds[group];
        const int end = bounds[group + 1];
        if (first >= end)
            continue;
        // A group goes whole beside the one before when it fits there, else whole into a piece
        // of its own.
        const int width = wordsOf(first, end);
        if (width <= room || namesWidth + width <= usableWidth) {
            const bool fresh = width > room;
            place(fresh, first, end);
            room = (fresh ? usableWidth - namesWidth : room) - width;
            continue;
        }
        // A group wider than the page: as few pieces as fit, then its columns spread evenly
        // over them, 10 and 10 rather than 19 and 1.
        int planned = 0;
        for (int next = first; next < end; next += fitting(next, end, end))
            ++planned;
        for (int next = first, left = planned; next < end; --left) {
            const int spread = std::max(left, 1);
            const int taken = fitting(next, end, (end - next + spread - 1) / spread);
            place(true, next, next + taken);
            room = usableWidth - namesWidth - wordsOf(next, next + taken);
            next += taken;
        }
    }
    // A table of names alone is still a table.
    if (pieces.empty())
        place(true, names, names);
    for (TablePiece &piece : pieces)
        share(piece, need, usableWidth);
    return pieces;
}

} // namespace WordExport
