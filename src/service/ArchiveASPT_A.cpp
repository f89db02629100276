/*
 * Reads the newest events of an ASPT-A panel into a grid, one record per timer tick, through
 * EventLogWindow's requests and reply filing. ReplyKey files frames from this panel's address by
 * the kind in Id[1] and a little-endian record index. Timer1Timer asks for the size and for the
 * event and date replies of record RecordIndex, moving RecordIndex on only once both are in row
 * RecordIndex + 1.
 */
#include "service/ArchiveASPT_A.h"

#include "link/FrameText.h"
#include "platform/SpinEdit.h"
#include "platform/StringGrid.h"
#include "platform/Timer.h"
#include "ui_ArchiveASPT_AForm.h"

namespace {

// Id[0] of every log reply; Id[1] carries the kind and Id[2] the panel's address.
constexpr uint8_t LogMark = 0xEE;
constexpr uint8_t SizeKind = 0x1E;
constexpr uint8_t EventKind = 0x1A;
constexpr uint8_t DateKind = 0x1B;
// Every reply carries all eight data bytes the record's fields take.
constexpr int ReplyLength = 8;
constexpr int SizeLength = 2;

// Columns of the grid.
constexpr int EventColumn = 1;
// EventCells fill columns 0 .. 5, DateCells columns 6 and 7.
constexpr int RoomColumn = 5;
constexpr int DateColumn = 6;
constexpr int TimeColumn = 7;

// Two bytes, low byte first.
uint16_t lowFirst(const TPaket &frame, int first)
{
    // 0xCF, 0x07 give 0x07CF = 1999.
    return uint16_t(frame.Data[first + 1] << 8 | frame.Data[first]);
}

QString twoDigits(uint8_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

TArchiveASPT_AForm::TArchiveASPT_AForm(QWidget *owner)
    : EventLogWindow(
          owner,
          {QStringLiteral("Протокол событий АСПТ-А-"),
           {QStringLiteral("№ записи"), QStringLiteral("событие"), QStringLiteral("№ зоны"), QStringLiteral("№ узла"),
            QStringLiteral("источник"), QStringLiteral("№ помещения"), QStringLiteral("дата"), QStringLiteral("время")},
           Records + 1,
           {64, 94, 49, 51, 161, 79, 58, 57}},
          [this](const TPaket &frame) { return ReplyKey(frame, busAddress()); }),
      ui(new Ui::TArchiveASPT_AForm)
{
    ui->setupUi(this);
    GroupBox1 = ui->GroupBox1;
    Label1 = ui->Label1;
    CSpinEdit_LogCount = ui->CSpinEdit_LogCount;
    GroupBox2 = ui->GroupBox2;
    GroupBox3 = ui->GroupBox3;
    connectControls();
}

TArchiveASPT_AForm::~TArchiveASPT_AForm()
{
    delete ui;
}

void TArchiveASPT_AForm::startRead()
{
    // Emptied so that readPart, which skips filled cells, asks for every record of the new read.
    for (int row = 1; row <= CSpinEdit_LogCount->value(); ++row)
        clearRow(row);
}

bool TArchiveASPT_AForm::readPart(int row, uint8_t kind, int firstColumn, int lastColumn, int checkColumn,
                                  QStringList (*decode)(const TPaket &))
{
    // Columns 1 and 6 are never empty once their reply is decoded, so either one marks its part as
    // done.
    if (!StringGrid1->Cells(checkColumn, row).isEmpty())
        return true;
    return readReply(row, RecordRequest(busAddress(), RecordIndex), EventLogReplies::RecordKey(kind, RecordIndex),
                     firstColumn, lastColumn, decode);
}

void TArchiveASPT_AForm::Timer1Timer()
{
    beginTick();
    if (Edit_TotalLog->text().isEmpty())
        RecordIndex = 0; // a read, or a size still missing, starts at the newest record
    bool complete = readTotal(EventLogReplies::SizeKey(SizeKind), &TotalText);
    const int row = RecordIndex + 1;
    // &= keeps both parts asked for every tick, even when the first one failed.
    complete &= readPart(row, EventKind, 0, RoomColumn, EventColumn, &EventCells);
    complete &= readPart(row, DateKind, DateColumn, TimeColumn, DateColumn, &DateCells);
    if (complete) {
        ++RecordIndex;
        // The read ends with the records asked for, or with the panel's last when it has fewer.
        bool known = false;
        const int total = Edit_TotalLog->text().toInt(&known);
        // With 100 records asked for, the read ends once record 99 is in and RecordIndex is 100;
        // with a total of 50, once record 49 is.
        if (CSpinEdit_LogCount->value() <= RecordIndex || (known && total <= RecordIndex))
            finishRead();
        StringGrid1->SetCurrentCell(1, row);
    }
    // Another tick comes only while the line holds and the read goes on.
    if (!stopIfLineLost(row) && reading())
        Timer1->setEnabled(true);
}

void TArchiveASPT_AForm::SaveGridToFile(const StringGrid *grid, const QString &fileName)
{
    // A first pass finds each column's widest cell, header row included.
    QList<qsizetype> widths(grid->ColCount(), 0);
    for (int row = 0; row < grid->RowCount(); ++row)
        for (int column = 0; column < grid->ColCount(); ++column)
            widths[column] = std::max(widths[column], grid->Cells(column, row).size());
    QStringList lines;
    for (int row = 0; row < grid->RowCount(); ++row) {
        QString line;
        for (int column = 0; column < grid->ColCount(); ++column)
            line += grid->Cells(column, row).leftJustified(widths[column]) + QStringLiteral("  |  ");
        lines << line;
    }
    WriteTextFile(fileName, lines);
}

QString TArchiveASPT_AForm::RecordRequest(int busAddress, uint16_t index)
{
    // Record 258 (0x0102) is sent as 02 then 01, after the address and 01.
    return QStringLiteral("EEFF") + FrameText::hexByte(busAddress) + QStringLiteral("01") + FrameText::hexByte(index) +
           FrameText::hexByte(index >> 8) + QStringLiteral("000000000000");
}

std::optional<EventLogReplies::Key> TArchiveASPT_AForm::ReplyKey(const TPaket &frame, int busAddress)
{
    // Every reply, records included, must come from this panel's address.
    if (frame.Id[0] != LogMark || frame.Id[2] != busAddress)
        return std::nullopt;
    const uint8_t kind = frame.Id[1];
    if (kind == SizeKind)
        return frame.Len >= SizeLength ? std::optional(EventLogReplies::SizeKey(SizeKind)) : std::nullopt;
    // Both record kinds must carry all eight bytes; the index is their Data[0..1], low byte first.
    if ((kind == EventKind || kind == DateKind) && frame.Len >= ReplyLength)
        return EventLogReplies::RecordKey(kind, lowFirst(frame, 0));
    return std::nullopt;
}

QString TArchiveASPT_AForm::TotalText(const TPaket &reply)
{
    return QString::number(int(lowFirst(reply, 0)) + 1);
}

QStringList TArchiveASPT_AForm::EventCells(const TPaket &reply)
{
    const uint8_t type = reply.Data[5];
    const uint8_t code = reply.Data[4];
    // Id[3] holds zone and node as tens and units: 23 gives zone 2, node 3, shown as 3 and 4.
    const uint8_t zone = reply.Id[3] / 10;
    const uint8_t node = reply.Id[3] % 10;
    // Zone and node are shown for any source but the board, and for board codes 0x21 and 0x22.
    const bool located = type != 0 || code == 0x21 || code == 0x22;
    return {QString::number(int(lowFirst(reply, 0)) + 1),
            EventText(type, code, zone, node),
            located ? QString::number(zone + 1) : QString(),
            located ? QString::number(node + 1) : QString(),
            SourceTypeName(type),
            type == 1 ? QString::number(uint16_t(lowFirst(reply, 6) + 1)) : QString()};
}

QStringList TArchiveASPT_AForm::DateCells(const TPaket &reply)
{
    const auto &d = reply.Data;
    // Data[2], Data[3], Data[4] joined by dots and Data[5..7] by colons: bytes 1, 2, 3 give
    // "01.02.03".
    return {twoDigits(d[2]) + QLatin1Char('.') + twoDigits(d[3]) + QLatin1Char('.') + twoDigits(d[4]),
            twoDigits(d[5]) + QLatin1Char(':') + twoDigits(d[6]) + QLatin1Char(':') + twoDigits(d[7])};
}
