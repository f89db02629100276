/*
 * Decodes the frames that write a simulated device's configuration and applies them only when the
 * write ends. take queues 01 frames in pending_. The closing 02 frame replays them in arrival
 * order, sending kind 03 frames to takeKey and all others to takeColumn, then empties the queue.
 * extract and storedValue mirror the packing that place does on the reply side.
 */
#include "ConfigWrites.h"

#include <algorithm>

namespace {

constexpr uint8_t WriteMark = 0x01;
constexpr uint8_t EndOfWriteMark = 0x02;
constexpr uint8_t KeyFrame = 0x00;
constexpr uint8_t CodeFrame = 0x01;
constexpr int KeyTableKind = 3;

uint8_t byteAt(const QByteArray &data, int index)
{
    // Bytes past a short frame read as 0, so a truncated key frame fills its missing fields with
    // zeros.
    return index < data.size() ? uint8_t(data[index]) : 0;
}

// The bytes the mask selects, the lowest selected byte least significant; none when a selected
// byte is past the frame.
std::optional<qint64> extract(const QByteArray &data, int mask)
{
    quint64 value = 0;
    int shift = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(mask >> i & 1))
            continue;
        // A parameter whose bytes the frame lacks is left unchanged rather than zeroed.
        if (i >= data.size())
            return std::nullopt;
        // Example: mask 0b0110 over data bytes 34 12 gives 0x1234.
        value |= quint64(uint8_t(data[i])) << shift;
        shift += 8;
    }
    return qint64(value);
}

// The value a parameter keeps from its bytes: a flag of its own bits is set or clear; a value
// with flag bits keeps only those; any other value is the bytes' number.
qint64 storedValue(const SimParameter &parameter, qint64 bytes)
{
    if (!parameter.flagBits)
        return bytes;
    const qint64 bits = bytes & parameter.flagBits;
    // Example: flagBits 0x04 and bytes 0x06 give 1 for a flag and 0x04 for any other value.
    return parameter.isFlag() ? (bits ? 1 : 0) : bits;
}

bool isLoopsTable(const SimTable &table)
{
    return table.name.trimmed().toLower() == QStringLiteral("шлейфы") && table.columns > 0;
}

void takeColumn(const SimFrame &frame, SimConfiguration &configuration)
{
    const QList<SimTable> &tables = configuration.type().tables;
    for (int t = 0; t < tables.size(); ++t) {
        const SimTable &table = tables[t];
        // Only the first non-key table of the frame's kind takes the frame; an out-of-range column
        // drops it instead of trying another table.
        if (table.kind != frame.b3() || table.isKeyTable())
            continue;
        // indexOf gives -1 when d0 names no column, and the check below rejects that.
        const int column = table.namesColumn() ? int(table.tableAddresses.indexOf(byteAt(frame.data, 0))) : 0;
        if (column < 0 || column >= table.columns)
            return;
        for (int p = 0; p < table.parameters.size(); ++p) {
            const SimParameter &parameter = table.parameters[p];
            if (parameter.section != frame.b1())
                continue;
            if (const std::optional<qint64> bytes = extract(frame.data, parameter.mask))
                configuration.setValue(t, column, p, storedValue(parameter, *bytes));
        }
        return;
    }
}

void takeKey(const SimFrame &frame, SimConfiguration &configuration)
{
    // Low byte first, the same order keyReply writes.
    const int number = byteAt(frame.data, 0) | byteAt(frame.data, 1) << 8;
    const SimTable *keys = configuration.keyTable();
    if (!keys)
        return;
    const QList<SimTable> &tables = configuration.type().tables;
    // Whether any table is the loops table decides if arm and disarm come as 16-bit masks or as
    // single bytes.
    const bool loops = std::any_of(tables.begin(), tables.end(), isLoopsTable);
    // A key the device does not hold starts from the catalogue's defaults.
    if (!configuration.key(number) && !configuration.setKey(number, {}))
        return;
    // Read back after setKey, so an added key starts from defaults and a held key keeps the fields
    // this frame does not carry.
    QList<qint64> values = *configuration.key(number);
    // Writes to every key-table parameter whose name is in the list, so either naming alternative
    // is covered; a name the table lacks changes nothing.
    const auto set = [&](const QStringList &names, qint64 value) {
        for (int p = 0; p < keys->parameters.size(); ++p)
            if (names.contains(keys->parameters[p].name))
                values[p] = value;
    };
    set({QStringLiteral("Номер ключа")}, number);
    // b1 selects the key frame or the code frame; in the code frame ID №1 comes from d7 down to №6
    // from d2, and any other b1 only refreshes the key number.
    if (frame.b1() == KeyFrame) {
        set({QStringLiteral("Тип ключа")}, byteAt(frame.data, 2));
        const QStringList arm{QStringLiteral("ШС взятие"), QStringLiteral("Функция управления")};
        const QStringList disarm{QStringLiteral("ШС снятие"), QStringLiteral("Локальный уровень управления")};
        if (loops) {
            set(arm, byteAt(frame.data, 3) | byteAt(frame.data, 4) << 8);
            set(disarm, byteAt(frame.data, 5) | byteAt(frame.data, 6) << 8);
        } else {
            set(arm, byteAt(frame.data, 3));
            set(disarm, byteAt(frame.data, 4));
        }
    } else if (frame.b1() == CodeFrame) {
        // C1, the code's first byte, travels last.
        for (int pair = 1; pair <= 6; ++pair)
            set({QStringLiteral("ID ключа (код) №%1").arg(pair)}, byteAt(frame.data, 8 - pair));
    }
    // setKey stores the whole list, replacing the held key.
    configuration.setKey(number, values);
}

} // namespace

bool SimConfigWrites::isWriteFrame(const SimFrame &frame)
{
    // 02 counts only with b1 FF; other 02 frames are not writes.
    return frame.extended && (frame.b0() == WriteMark || (frame.b0() == EndOfWriteMark && frame.b1() == 0xFF));
}

void SimConfigWrites::take(const SimFrame &frame, SimConfiguration &configuration)
{
    // Any frame other than 01 ends the write, so this relies on isWriteFrame having filtered what
    // it gets.
    if (frame.b0() == WriteMark) {
        pending_.append(frame);
        return;
    }
    // Applied in arrival order, so a later frame for the same parameter or key wins.
    for (const SimFrame &write : std::as_const(pending_))
        if (write.b3() == KeyTableKind)
            takeKey(write, configuration);
        else
            takeColumn(write, configuration);
    // Cleared even when frames were rejected, so nothing carries over to the next write.
    pending_.clear();
}
