#include "link/SaveGridToTextFile.h"

#include "link/PaketGridModel.h"
#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/WholeFile.h"

void SaveGridToTextFile(const QString &fileName, const PaketGridModel &grid)
{
    // The text is built whole before the new file is made: building a long capture takes far
    // longer than writing it, and a program killed meanwhile leaves no file behind.
    QByteArray text;
    const int columns = grid.columnCount();
    for (int column = 0; column < columns; ++column)
        text += Cp1251::encode(grid.headerData(column, Qt::Horizontal).toString()) + '|';
    text += "\r\n";
    // The frame rows and the empty last row.
    const qsizetype rows = grid.frameRows() + 1;
    for (qsizetype row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            grid.appendCell(text, row, column);
            text += '|';
        }
        text += "\r\n";
    }
    const QString failure = writeWholeFile(fileName, text);
    if (!failure.isEmpty())
        throw EWriteError(QStringLiteral("Не удалось записать файл '%1': %2").arg(fileName, failure));
}
