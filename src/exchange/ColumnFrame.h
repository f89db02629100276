#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

class CParam;
class CParameter;
class TreeNode;

// The frame that writes one column of a parameter table into a device:
//   01 rr aa kk | d0 .. d(n-1)
// rr the section of the table's first parameter, aa the bus address, kk the table's kind
// (CTable::can_type) and n its can_data_size. Every parameter puts its value, as its cell
// shows it, into the data bytes its mask selects, the lowest of them least significant; bytes no
// parameter sets stay 00. It is the inverse of reading a reply.
namespace ColumnFrame {

// One row's cell in the column: the row's binding (its list items) and the text it shows, or,
// for a cell the user has not changed, the value it was read or opened with (`held`), which
// goes out as it is: no wrap into the range, no offset, a number before an item's name.
struct Cell {
    const CParam *row = nullptr;
    QString text;
    bool held = false;
};

struct Built {
    QString frame;   // bytes apart by one blank
    QString problem; // why the column cannot be sent, naming table, parameter and column
};

// The column frames of one catalogue table node, its parameters read once for all columns.
class Encoder {
public:
    explicit Encoder(const TreeNode *table);

    // The frame of column `column` (0-based), whose i-th parameter shows cells[i]. Refused: a
    // data size past the eight bytes of a frame, a kind that does not fit the frame's
    // identifier, and a list cell that names no item and is no number. A table without
    // parameters has nothing to write: no frame and no problem.
    Built frame(int column, uint8_t busAddress, const QList<Cell> &cells) const;

    // Whether the frames carry a value of the table's parameter at `index` (its grid row): a
    // number, list or flag whose mask selects a byte of the frame. A text parameter's value
    // lives in the program only.
    bool Carries(int index) const;

private:
    enum class Kind { Number, List, Flag, Other };
    struct Parameter {
        const TreeNode *node = nullptr;
        const CParameter *record = nullptr;
        Kind kind = Kind::Other;
        int32_t mask = 0;
    };

    const TreeNode *table_;
    std::vector<Parameter> parameters_;
};

} // namespace ColumnFrame
