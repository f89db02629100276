/*
 * Builds a compact PaketRow's cell texts only when asked. cellText gives QStrings for the grid and
 * appendCell gives Windows-1251 bytes for saving, and both use writeAscii for the time, id and
 * data digits. A lost-frames row keeps its count in the first four bytes of its data array, which
 * lost writes and lostCount reads back, and shows that count in the id cell. now caches the time
 * of day and reads the clock again only when the second changes.
 */
#include "link/PaketRow.h"

#include "platform/Cp1251.h"

#include <QTime>
#include <cstring>
#include <ctime>

namespace {

// By kind.
const QString ActionTexts[] = {QStringLiteral("  (Отправлен)"), QStringLiteral("  (Ошибка)"),
                               QStringLiteral("  (Получен)"), QStringLiteral("  (Переполнен буфер приёма адаптера)")};

const QString &actionText(PaketRow::Kind kind)
{
    // Any kind past Lost is clamped to the lost-frames text instead of indexing beyond the table.
    return ActionTexts[std::min<int>(kind, PaketRow::Lost)];
}

QString lostText(uint32_t count)
{
    return QStringLiteral("Потеряно кадров: %1").arg(count);
}

// The longest cell made from a row: 16 data digits.
constexpr int MaxCellLength = 16;

// Writes the cell's text as ASCII; the action cell has none. Returns its length.
int writeAscii(const PaketRow &row, int column, char *out)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const auto hex = [&](const uint8_t *bytes, int count) {
        for (int i = 0; i < count; ++i) {
            out[2 * i] = Digits[bytes[i] >> 4];
            out[2 * i + 1] = Digits[bytes[i] & 0xF];
        }
        return 2 * count;
    };
    switch (column) {
    case PaketRow::TimeColumn: {
        // Example: time 45296 gives 45296/3600 = 12, 754 % 60 = 34 and 56, written as 12:34:56;
        // the hour wraps at 24.
        const uint32_t fields[] = {row.time / 3600 % 24, row.time / 60 % 60, row.time % 60};
        for (int i = 0; i < 3; ++i) {
            out[3 * i] = char('0' + fields[i] / 10);
            out[3 * i + 1] = char('0' + fields[i] % 10);
            if (i < 2)
                out[3 * i + 2] = ':';
        }
        return 8;
    }
    case PaketRow::IdColumn:
        return hex(row.id.data(), int(row.id.size()));
    case PaketRow::DataColumn:
        // A lost row's data bytes hold its count rather than frame data, so that cell stays empty;
        // the shown length is capped at the eight stored bytes.
        return row.kind == PaketRow::Lost ? 0 : hex(row.data.data(), std::min<int>(row.length, int(row.data.size())));
    default:
        return 0;
    }
}

} // namespace

// Reading the local time takes the C library's time zone lock (and a look at the zone file):
// once per second, not once per row.
uint32_t PaketRow::now()
{
    // Process-wide cache: the time of day is read again only when the second from std::time
    // changes.
    static time_t shownSecond = -1;
    static uint32_t shown = 0;
    const time_t second = std::time(nullptr);
    if (second != shownSecond) {
        shownSecond = second;
        shown = uint32_t(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    }
    return shown;
}

PaketRow PaketRow::lost(uint32_t time, uint32_t count)
{
    PaketRow row{time};
    row.kind = Lost;
    // The count fills the first four data bytes in the machine's byte order, and lostCount reads
    // them back the same way.
    std::memcpy(row.data.data(), &count, sizeof count);
    return row;
}

uint32_t PaketRow::lostCount() const
{
    uint32_t count = 0;
    std::memcpy(&count, data.data(), sizeof count);
    return count;
}

QString PaketRow::cellText(int column) const
{
    if (column == ActionColumn)
        return actionText(kind);
    if (kind == Lost && column == IdColumn)
        return lostText(lostCount());
    char text[MaxCellLength];
    return QString::fromLatin1(text, writeAscii(*this, column, text));
}

void PaketRow::appendCell(QByteArray &out, int column) const
{
    if (column == ActionColumn) {
        // Built once on first use, because the four action texts never change.
        static const QByteArray Encoded[] = {Cp1251::encode(ActionTexts[Sent]), Cp1251::encode(ActionTexts[Failed]),
                                             Cp1251::encode(ActionTexts[Received]), Cp1251::encode(ActionTexts[Lost])};
        out += Encoded[std::min<int>(kind, Lost)];
        return;
    }
    if (kind == Lost && column == IdColumn) {
        out += Cp1251::encode(lostText(lostCount()));
        return;
    }
    char text[MaxCellLength];
    out.append(text, writeAscii(*this, column, text));
}

QString PaketRow::frameText() const
{
    // For a lost-frames row this gives the count's text alone, since its data cell is empty.
    return cellText(IdColumn) + cellText(DataColumn);
}
