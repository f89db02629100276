/*
 * Reads the event log of an ASPT panel into a grid, one record per timer tick, through
 * EventLogWindow's requests and reply filing. The constructor hands the base ReplyKey, which files
 * each frame under a size or record key. Timer1Timer asks, through readTotal and readPart, for the
 * log size and the three replies of the record in CSpinEdit_LogStart. That spin box is the read's
 * cursor: it moves on only once all three parts are in the grid, and the read ends at lastRecord.
 */
#include "service/ArchiveASPT.h"

#include "link/FrameText.h"
#include "platform/SpinEdit.h"
#include "platform/StringGrid.h"
#include "platform/Timer.h"
#include "ui_ArchiveASPTForm.h"

namespace {

// Id[0] and Id[1] of every reply the panel's log sends; the kind is in Id[3], as ReplyKey reads
// it.
constexpr uint8_t LogMark = 0xEE;
constexpr uint8_t ToAll = 0xFF;
constexpr uint8_t SizeKind = 0x1E;
constexpr uint8_t StartKind = 0x1C;
constexpr uint8_t EventKind = 0x1B;
constexpr uint8_t NumberKind = 0x1A;

// Columns of the grid.
constexpr int NumberColumn = 1;
// StartCells fill columns 2 and 3, EventCells 4 and 5, NumberText column 1; no reply fills column
// 0.
constexpr int StartColumn = 2;
constexpr int EventColumn = 4;

// Two data bytes, high byte first: 0x07, 0xCF give 0x07CF = 1999.
uint16_t word(const TPaket &frame, int first)
{
    return uint16_t(frame.Data[first] << 8 | frame.Data[first + 1]);
}

uint32_t longWord(const TPaket &frame, int first)
{
    return uint32_t(word(frame, first)) << 16 | word(frame, first + 2);
}

// The data bytes a reply must carry for its fields.
int lengthNeeded(uint8_t kind)
{
    // Each length covers the last byte its decoder reads: StartCells Data[7], EventCells and
    // NumberText Data[5], TotalText Data[1].
    switch (kind) {
    case SizeKind:
        return 2;
    case StartKind:
        return 8;
    case EventKind:
    case NumberKind:
        return 6;
    default:
        return 9; // no reply
    }
}

} // namespace

// Records + 1 rows, so that rows 1 .. Records exist and row n holds record n; the key lambda reads
// busAddress() anew for each frame.
TArchiveASPTForm::TArchiveASPTForm(QWidget *owner)
    : EventLogWindow(owner,
                     {QStringLiteral("Протокол событий АСПТ-"),
                      {QStringLiteral("№ записи"), QStringLiteral("№ события"), QStringLiteral("№ запуска прибора"),
                       QStringLiteral("время со старта"), QStringLiteral("событие"), QStringLiteral("источник")},
                      Records + 1,
                      {64, 151, 106, 134, 299, 152}},
                     [this](const TPaket &frame) { return ReplyKey(frame, busAddress()); }),
      ui(new Ui::TArchiveASPTForm)
{
    ui->setupUi(this);
    GroupBox1 = ui->GroupBox1;
    Label1 = ui->Label1;
    CSpinEdit_LogStart = ui->CSpinEdit_LogStart;
    Label2 = ui->Label2;
    CSpinEdit_LogEnd = ui->CSpinEdit_LogEnd;
    GroupBox2 = ui->GroupBox2;
    GroupBox3 = ui->GroupBox3;
    connectControls();
}

TArchiveASPTForm::~TArchiveASPTForm()
{
    delete ui;
}

void TArchiveASPTForm::startRead()
{
    // Rows of the range are emptied because readPart skips a part whose cells hold text; rows
    // outside the range keep theirs.
    for (int row = CSpinEdit_LogStart->value(); row <= CSpinEdit_LogEnd->value(); ++row)
        clearRow(row);
}

int TArchiveASPTForm::lastRecord() const
{
    // Until the size reply fills Edit_TotalLog its text is no number and the range end alone
    // counts; with end 2000 and total 150 the read stops at 150.
    bool known = false;
    const int total = Edit_TotalLog->text().toInt(&known);
    return known ? std::min(CSpinEdit_LogEnd->value(), total) : CSpinEdit_LogEnd->value();
}

bool TArchiveASPTForm::readPart(int row, uint8_t kind, int firstColumn,
                                const std::function<QStringList(const TPaket &)> &decode, int columns)
{
    // A part already in the grid is not asked for again, so a record that came in part on one tick
    // asks only for the rest on the next.
    if (!StringGrid1->Cells(firstColumn, row).isEmpty())
        return true;
    const uint16_t index = uint16_t(row - 1);
    return readReply(row, RecordRequest(busAddress(), index), EventLogReplies::RecordKey(kind, index), firstColumn,
                     firstColumn + columns - 1, decode);
}

void TArchiveASPTForm::Timer1Timer()
{
    beginTick();
    bool complete = readTotal(EventLogReplies::SizeKey(SizeKind), &TotalText);
    const int n = CSpinEdit_LogStart->value();
    if (CSpinEdit_LogEnd->value() >= n) {
        const int last = lastRecord();
        if (n > last) {
            finishRead(); // the range starts past the panel's last record
        } else {
            // &= does not short-circuit, so each part is asked for every tick even after an
            // earlier one failed.
            complete &= readPart(n, StartKind, StartColumn, &StartCells, 2);
            complete &= readPart(n, EventKind, EventColumn, &EventCells, 2);
            complete &= readPart(
                n, NumberKind, NumberColumn, [](const TPaket &reply) { return QStringList{NumberText(reply)}; }, 1);
            // An incomplete record keeps the cursor and is retried; with n equal to last the read
            // ends.
            if (complete) {
                if (n >= last)
                    finishRead();
                else
                    CSpinEdit_LogStart->setValue(n + 1);
            }
        }
    }
    StringGrid1->SetCurrentCell(1, CSpinEdit_LogStart->value());
    // Another tick comes only while the line holds and the read is still on.
    if (!stopIfLineLost(n) && reading())
        Timer1->setEnabled(true);
}

void TArchiveASPTForm::SaveGridToFile(const StringGrid *grid, const QString &fileName)
{
    QStringList lines{QStringLiteral("Последняя запись № - ") + Edit_TotalLog->text()};
    for (int row = 0; row < grid->RowCount(); ++row) {
        QString line;
        for (int column = 0; column < grid->ColCount(); ++column)
            line += grid->Cells(column, row) + QStringLiteral("  |  ");
        lines << line;
    }
    WriteTextFile(fileName, lines);
}

QString TArchiveASPTForm::RecordRequest(int busAddress, uint16_t index)
{
    // Record 259, index 0x0102, is asked for with the index bytes 01 then 02, after the address
    // and 01, with six zero bytes after.
    return QStringLiteral("EEFF") + FrameText::hexByte(busAddress) + QStringLiteral("01") +
           FrameText::hexByte(index >> 8) + FrameText::hexByte(index) + QStringLiteral("000000000000");
}

std::optional<EventLogReplies::Key> TArchiveASPTForm::ReplyKey(const TPaket &frame, int busAddress)
{
    const uint8_t kind = frame.Id[3];
    if (frame.Id[0] != LogMark || frame.Id[1] != ToAll || frame.Len < lengthNeeded(kind))
        return std::nullopt;
    // Only the size reply is checked against this panel's address in Id[2].
    if (kind == SizeKind)
        return frame.Id[2] == busAddress ? std::optional(EventLogReplies::SizeKey(SizeKind)) : std::nullopt;
    // Record replies are told apart by their kind and record index alone, whatever their b2.
    return EventLogReplies::RecordKey(kind, word(frame, 0));
}

QString TArchiveASPTForm::TotalText(const TPaket &reply)
{
    // Data[0..1] plus one: 1999 gives "2000".
    return QString::number(int(word(reply, 0)) + 1);
}

QStringList TArchiveASPTForm::StartCells(const TPaket &reply)
{
    // The start number from Data[2..3], the seconds since that start from Data[4..7].
    return {QString::number(word(reply, 2)), TimeSinceStart(longWord(reply, 4))};
}

QStringList TArchiveASPTForm::EventCells(const TPaket &reply)
{
    const uint16_t code = word(reply, 2);
    return {EventName(code), EventSource(code, word(reply, 4))};
}

QString TArchiveASPTForm::NumberText(const TPaket &reply)
{
    // Data[2..5] read as signed: bytes FF FF FF FF give -1.
    return QString::number(int32_t(longWord(reply, 2)));
}

QString TArchiveASPTForm::TimeSinceStart(uint32_t seconds)
{
    // 3725 seconds give 01:02:05; 360000 give 100:00:00.
    const auto twoDigits = [](uint32_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds % 3600 / 60) + QLatin1Char(':') +
           twoDigits(seconds % 60);
}
