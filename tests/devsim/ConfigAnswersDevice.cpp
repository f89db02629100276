/*
 * Holds one simulated device's configuration as raw values and builds the replies that read it
 * back. The constructor gives values_ one list of columns per catalogue table, in catalogue order,
 * so a table index means the same in values_ and type_.tables. The key table gets no columns; its
 * entries live in keys_ by number instead. setValue, value, setKey and removeKey change or read
 * that state, and dump prints it. answer turns the state into eight-byte replies through
 * tableReply or keyReply, which both pack each parameter with place.
 */
#include "ConfigAnswersDevice.h"

namespace {

// Mask bits above these eight bytes are never looked at by place, so a parameter can only fill
// bytes 0..7.
constexpr int DataBytes = 8;

// ORs a value into the bytes its mask selects, the lowest selected byte least significant. A
// flag takes its flag bits when set; any other value is cut to its flag bits when it has some.
void place(QByteArray &data, const SimParameter &parameter, qint64 value)
{
    quint64 bits = quint64(value);
    // A flag ignores the size of its value: any nonzero value sets all of its flag bits, and zero
    // leaves them clear.
    if (parameter.isFlag() && parameter.flagBits)
        bits = value ? quint64(parameter.flagBits) : 0;
    else if (parameter.flagBits)
        bits &= quint64(parameter.flagBits);
    // Example: mask 0b0110 and value 0x1234 give data[1] |= 0x34 and data[2] |= 0x12; value bytes
    // beyond the selected count are dropped.
    for (int i = 0; i < DataBytes; ++i) {
        if (!(parameter.mask >> i & 1))
            continue;
        // OR rather than assignment keeps bits other parameters of the same section already placed
        // in this byte.
        data[i] = char(uint8_t(data[i]) | uint8_t(bits));
        bits >>= 8;
    }
}

} // namespace

SimConfiguration::SimConfiguration(SimDeviceType type) : type_(std::move(type))
{
    for (const SimTable &table : type_.tables) {
        QList<QList<qint64>> columns;
        // The key table gets zero columns but still a slot, which keeps values_ aligned with
        // type_.tables and makes setValue and value refuse it.
        for (int column = 0; column < table.columns && !table.isKeyTable(); ++column) {
            QList<qint64> values;
            for (int parameter = 0; parameter < table.parameters.size(); ++parameter)
                values.append(defaultOf(table, parameter, column));
            columns.append(values);
        }
        values_.append(columns);
    }
    // A device with a key table starts out holding key 0 with default values.
    if (keyTable())
        setKey(0, {});
}

const SimTable *SimConfiguration::keyTable() const
{
    // Only the first key table found counts.
    for (const SimTable &table : type_.tables)
        if (table.isKeyTable())
            return &table;
    return nullptr;
}

qint64 SimConfiguration::defaultOf(const SimTable &table, int parameter, int column) const
{
    const SimParameter &record = table.parameters[parameter];
    // System values, and the first parameter of a table of several columns, number the column.
    if (record.isSystem() || (table.columns > 1 && parameter == 0))
        return table.tableAddresses.value(column);
    const QString text = record.defaultValue.trimmed();
    if (text == QLatin1String("+"))
        return 1;
    // An empty or non-numeric default reads as 0.
    return text.toLongLong();
}

bool SimConfiguration::setValue(int table, int column, int parameter, qint64 value)
{
    if (table < 0 || table >= values_.size() || column < 0 || column >= values_[table].size() || parameter < 0 ||
        parameter >= values_[table][column].size())
        return false;
    values_[table][column][parameter] = value;
    return true;
}

std::optional<qint64> SimConfiguration::value(int table, int column, int parameter) const
{
    if (table < 0 || table >= values_.size() || column < 0 || column >= values_[table].size() || parameter < 0 ||
        parameter >= values_[table][column].size())
        return std::nullopt;
    return values_[table][column][parameter];
}

bool SimConfiguration::setKey(int number, const QList<qint64> &values)
{
    const SimTable *table = keyTable();
    // Numbers run 0..65534, because AllKeys names every key in a request.
    if (!table || number < 0 || number >= AllKeys)
        return false;
    QList<qint64> held;
    for (int parameter = 0; parameter < table->parameters.size(); ++parameter)
        held.append(parameter < values.size() ? values[parameter] : defaultOf(*table, parameter, 0));
    // insert replaces a held key whole, so a short list resets the remaining parameters to
    // defaults.
    keys_.insert(number, held);
    return true;
}

bool SimConfiguration::removeKey(int number)
{
    return keys_.remove(number) > 0;
}

std::optional<QList<qint64>> SimConfiguration::key(int number) const
{
    const auto held = keys_.constFind(number);
    return held == keys_.constEnd() ? std::nullopt : std::optional(*held);
}

QString SimConfiguration::dump() const
{
    const auto joined = [](const QList<qint64> &values) {
        QStringList texts;
        for (qint64 value : values)
            texts << QString::number(value);
        return texts.join(QLatin1Char(','));
    };
    QStringList words;
    // The key table adds no T word since it has no columns; QMap yields the keys in ascending
    // number.
    for (int table = 0; table < values_.size(); ++table)
        for (int column = 0; column < values_[table].size(); ++column)
            words << QStringLiteral("T%1C%2=").arg(table + 1).arg(column + 1) + joined(values_[table][column]);
    for (auto key = keys_.cbegin(); key != keys_.cend(); ++key)
        words << QStringLiteral("K%1=").arg(key.key()) + joined(key.value());
    return words.join(QLatin1Char(' '));
}

QByteArray SimConfiguration::tableReply(const SimTable &table, int tableIndex, int column, int section) const
{
    QByteArray data(DataBytes, '\0');
    for (int parameter = 0; parameter < table.parameters.size(); ++parameter)
        if (table.parameters[parameter].section == section)
            place(data, table.parameters[parameter], values_[tableIndex][column][parameter]);
    // Written after the parameters, so the column's table address wins over whatever byte 0 got.
    if (table.namesColumn())
        data[0] = char(table.tableAddresses.value(column));
    return data;
}

QByteArray SimConfiguration::keyReply(const SimTable &table, int number, const QList<qint64> &values, int section) const
{
    QByteArray data(DataBytes, '\0');
    for (int parameter = 0; parameter < table.parameters.size(); ++parameter)
        if (table.parameters[parameter].section == section)
            place(data, table.parameters[parameter], values[parameter]);
    // Every key reply begins with the key's number, low byte first.
    data[0] = char(number & 0xFF);
    data[1] = char(number >> 8 & 0xFF);
    return data;
}

QList<SimConfiguration::Reply> SimConfiguration::answer(int kind, int keyNumber) const
{
    QList<Reply> replies;
    const SimTable *keys = keyTable();
    // For the key table's kind only keys answer and the function returns, so no other table of
    // that kind replies; a key number not held gives an empty list.
    if (keys && kind == keys->kind) {
        for (auto key = keys_.cbegin(); key != keys_.cend(); ++key)
            if (keyNumber == AllKeys || key.key() == keyNumber)
                for (int section : keys->sections())
                    replies.append({section, kind, keyReply(*keys, key.key(), key.value(), section)});
        return replies;
    }
    for (int tableIndex = 0; tableIndex < type_.tables.size(); ++tableIndex) {
        const SimTable &table = type_.tables[tableIndex];
        if (table.kind != kind)
            continue;
        // One reply per column and section, columns outer, sections in the order sections() gives.
        for (int column = 0; column < table.columns; ++column)
            for (int section : table.sections())
                replies.append({section, kind, tableReply(table, tableIndex, column, section)});
    }
    return replies;
}
