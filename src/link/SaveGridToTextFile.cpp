#include "link/SaveGridToTextFile.h"

#include "link/PaketGridModel.h"
#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/WholeFile.h"

namespace {

// Chunks of this size keep a capture of millions of rows out of memory.
constexpr qsizetype ChunkBytes = 1 << 20;

} // namespace

void SaveGridToTextFile(const QString &fileName, const PaketGridModel &grid)
{
    WholeFile file(fileName);
    QByteArray chunk;
    chunk.reserve(ChunkBytes + 256);
    const int columns = grid.columnCount();
    for (int column = 0; column < columns; ++column)
        chunk += Cp1251::encode(grid.headerData(column, Qt::Horizontal).toString()) + '|';
    chunk += "\r\n";
    // The frame rows and the empty last row.
    const qsizetype rows = grid.frameRows() + 1;
    for (qsizetype row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            grid.appendCell(chunk, row, column);
            chunk += '|';
        }
        chunk += "\r\n";
        if (chunk.size() >= ChunkBytes) {
            if (!file.write(chunk))
                break;
            chunk.resize(0);
        }
    }
    file.write(chunk);
    const QString failure = file.commit();
    if (!failure.isEmpty())
        throw EWriteError(QStringLiteral("Не удалось записать файл '%1': %2").arg(fileName, failure));
}
