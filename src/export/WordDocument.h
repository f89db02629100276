#pragma once

#include <QString>
#include <vector>

// What the Word export puts on paper, before it becomes Office Open XML: a title and one
// captioned table after another.
namespace WordExport {

// Colours as RRGGBB.
const QString HeaderFill = QStringLiteral("ECE9D8");
const QString NotReadFill = QStringLiteral("BBBBBB");
const QString NotReadColour = QStringLiteral("808080");

struct Cell {
    QString text;
    QString fill;      // shading; empty for none
    QString colour;    // font colour; empty for the automatic one
    bool left = false; // left-aligned instead of centred
};

// A table of rows x columns cells, counted from 0. Its first `nameColumns` columns name the
// rows: a table too wide for the page goes on paper in pieces that each repeat them. The other
// columns may fall in groups that belong together (the arm flags, then the disarm flags): the
// table is cut between groups before it is cut within one.
class Table {
public:
    Table(QString caption, int rows, int columns, int nameColumns = 0);

    const QString &caption() const { return caption_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int nameColumns() const { return nameColumns_; }
    Cell &cell(int row, int column);
    const Cell &cell(int row, int column) const;
    // A new group begins at this column; the first begins after the names.
    void startGroup(int column);
    // Where the groups after the first begin, in order.
    const std::vector<int> &groupStarts() const { return groupStarts_; }
    // The texts of the column stay on one line while they take no more than a third of the
    // page: a key's name is not torn from its number.
    void keepOnOneLine(int column);
    bool keptOnOneLine(int column) const;

private:
    QString caption_;
    int rows_;
    int columns_;
    int nameColumns_;
    std::vector<Cell> cells_;
    std::vector<int> groupStarts_;
    std::vector<int> oneLine_;
};

struct Document {
    QString title;
    std::vector<Table> tables;
};

} // namespace WordExport
