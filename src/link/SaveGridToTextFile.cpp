#include "link/SaveGridToTextFile.h"

#include "link/PaketGridModel.h"
#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/WholeFile.h"

namespace {

// Pieces of this size keep a capture of millions of rows out of memory.
constexpr qsizetype PieceBytes = 1 << 20;

} // namespace

void SaveGridToTextFile(const QString &fileName, const PaketGridModel &grid)
{
    WholeFile file(fileName);
    QByteArray piece;
    piece.reserve(PieceBytes + 256);
    const int columns = grid.columnCount();
    for (int column = 0; column < columns; ++column)
        piece += Cp1251::encode(grid.headerData(column, Qt::Horizontal).toString()) + '|';
    piece += "\r\n";
    // The frame rows and the empty last row.
    const qsizetype rows = grid.frameRows() + 1;
    for (qsizetype row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            grid.appendCell(piece, row, column);
            piece += '|';
        }
        piece += "\r\n";
        if (piece.size() >= PieceBytes) {
            if (!file.write(piece))
                break;
            piece.resize(0);
        }
    }
    file.write(piece);
    const QString failure = file.commit();
    if (!failure.isEmpty())
        throw EWriteError(QStringLiteral("Не удалось записать файл '%1': %2").arg(fileName, failure));
}
