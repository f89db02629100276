#include "export/ColumnWidths.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace WordExport {

namespace {

// At this pixel size one pixel of advance is one twip of the text at 10 pt.
constexpr int MeasuringPixelSize = 200;
// Room for rounding and for the office suite's own measure.
constexpr int Slack = 20;

// Advances per character: cell texts repeat few characters, and summing them is far faster
// than laying out every text; kerning is lost in the slack. Each is the wider of two faces:
// Tahoma, as Word sets the tables, and DejaVu Sans, which the free office suites put in its
// place where Tahoma is not installed for them, so the texts fit in either.
int charWidth(char16_t c)
{
    static QHash<char16_t, int> widths;
    if (const auto found = widths.constFind(c); found != widths.constEnd())
        return *found;
    static const auto measure = [](const QString &family) {
        QFont font(family);
        font.setPixelSize(MeasuringPixelSize);
        return QFontMetricsF(font);
    };
    static const QFontMetricsF faces[] = {measure(QStringLiteral("Tahoma")), measure(QStringLiteral("DejaVu Sans"))};
    int width = 0;
    for (const QFontMetricsF &face : faces)
        width = std::max(width, int(std::ceil(face.horizontalAdvance(QChar(c)))));
    widths.insert(c, width);
    return width;
}

long long sum(const std::vector<int> &widths)
{
    long long total = 0;
    for (int width : widths)
        total += width;
    return total;
}

} // namespace

int TextWidth(QStringView text)
{
    int width = 0;
    for (QChar c : text)
        width += charWidth(c.unicode());
    return width;
}

std::vector<int> ColumnWidths(const Table &table, int usableWidth)
{
    // What each column needs to show its texts on one line, and its longest word, which
    // cannot wrap.
    constexpr int Margins = 2 * CellMargin + Slack;
    // No column narrower than two digits.
    static const int MinimumWidth = TextWidth(u"00") + Margins;
    const std::size_t count = std::size_t(table.columns());
    std::vector<int> whole(count, MinimumWidth);
    std::vector<int> word(count, MinimumWidth);
    for (int row = 0; row < table.rows(); ++row)
        for (std::size_t column = 0; column < count; ++column) {
            const QString &text = table.cell(row, int(column)).text;
            whole[column] = std::max(whole[column], TextWidth(text) + Margins);
            for (const QStringView part : QStringView(text).split(u' ', Qt::SkipEmptyParts))
                word[column] = std::max(word[column], TextWidth(part) + Margins);
        }
    const long long wholeTotal = sum(whole);
    if (wholeTotal <= usableWidth)
        return whole;

    // Texts wrap between words: every column keeps its longest word, and what room is left
    // goes to the columns in proportion to what they lack for one line.
    const long long wordTotal = sum(word);
    if (wordTotal <= usableWidth) {
        std::vector<int> widths = word;
        const long long room = usableWidth - wordTotal;
        for (std::size_t column = 0; column < count; ++column)
            widths[column] += int((whole[column] - word[column]) * room / (wholeTotal - wordTotal));
        return widths;
    }

    // Even words must break: the widest columns are cut to one cap, the largest that makes
    // the table fit, so numbers and flags stay whole.
    std::vector<int> sorted = word;
    std::sort(sorted.begin(), sorted.end());
    long long narrower = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const long long cap = (usableWidth - narrower) / (long long)(sorted.size() - i);
        if (sorted[i] > cap) {
            if (cap < MinimumWidth)
                break;
            for (int &width : word)
                width = std::min(width, int(cap));
            return word;
        }
        narrower += sorted[i];
    }
    for (int &width : word)
        width = int(width * (long long)usableWidth / wordTotal);
    return word;
}

} // namespace WordExport
