#include "exchange/ColumnFrame.h"

#include "catalogue/Action.h"
#include "editor/CParam.h"
#include "exchange/ConfigFrames.h"
#include "link/Paket.h"
#include "platform/Numbers.h"

#include <array>

namespace ColumnFrame {

namespace {

constexpr int MaxDataSize = 8;
const QString Set = QStringLiteral("+");
const QString SetDigit = QStringLiteral("1");

// ORs the value's bytes, least significant first, into the data bytes the mask selects in
// ascending order. A selected byte past the frame takes its byte of the value but is not
// written: nothing lands outside the frame.
void place(std::array<uint8_t, MaxDataSize> &data, int size, int32_t mask, int64_t value)
{
    for (int i = 0; i < MaxDataSize; ++i) {
        if (!(mask >> i & 1))
            continue;
        if (i < size)
            data[std::size_t(i)] |= uint8_t(value & 0xFF);
        value >>= 8;
    }
}

QString columnProblem(const CTable &table, const CParameter &parameter, int column, const QString &why)
{
    return QStringLiteral("Таблица «%1», параметр «%2», столбец %3: %4")
        .arg(table.name, parameter.name)
        .arg(column + 1)
        .arg(why);
}

} // namespace

Built build(const TreeNode *table, int column, uint8_t busAddress, const QList<Cell> &cells)
{
    const CTable *record = table->record<CTable>();
    const TreeNode *first = table->firstChild();
    const CParameter *firstParameter = first ? first->record<CParameter>() : nullptr;
    if (!record || !firstParameter)
        return {};
    if (record->can_data_size < 0 || record->can_data_size > MaxDataSize)
        return {{},
                QStringLiteral("Таблица «%1»: размер данных кадра %2 байт, а в кадре CAN их от 0 до %3.")
                    .arg(record->name)
                    .arg(record->can_data_size)
                    .arg(MaxDataSize)};
    if (record->can_type < 0 || record->can_type > RawId::MaxB3)
        return {{},
                QStringLiteral("Таблица «%1»: тип таблицы %2 не умещается в идентификатор кадра (0..%3).")
                    .arg(record->name)
                    .arg(record->can_type)
                    .arg(RawId::MaxB3)};

    const CAction action;
    std::array<uint8_t, MaxDataSize> data{};
    int row = 0;
    for (const TreeNode *parameter = first; parameter; parameter = parameter->nextSibling(), ++row) {
        const CParameter *p = parameter->record<CParameter>();
        if (!p)
            continue;
        const int32_t mask = Numbers::strToIntDef(p->address, 0);
        const Cell cell = cells.value(row);
        // A number is sent as the device holds it: the shown value wrapped, less the offset.
        QString text = cell.text;
        int32_t shown = 0;
        if (Numbers::tryStrToInt(text, shown))
            text = QString::number(int32_t(uint32_t(action.WrapValue(shown, parameter)) - uint32_t(p->formula)));
        int32_t number = 0;
        const bool isNumber = Numbers::tryStrToInt(text, number);

        if (p->type == QStringLiteral("числовой") || p->type.toUpper() == QLatin1String("SYS")) {
            place(data, record->can_data_size, mask, isNumber ? number : 0);
        } else if (p->type == QStringLiteral("список")) {
            const qsizetype item = cell.row ? cell.row->ShownItem(cell.text, p->formula) : -1;
            int32_t value = 0;
            if (item >= 0) {
                if (!Numbers::tryStrToInt(cell.row->ItemValues[item], value))
                    return {{},
                            columnProblem(*record, *p, column,
                                          QStringLiteral("значение «%1» пункта «%2» списка — не число.")
                                              .arg(cell.row->ItemValues[item], cell.row->ItemNames[item]))};
            } else if (isNumber) {
                // A value the device holds that no item names goes back as it came.
                value = number;
            } else {
                return {{},
                        columnProblem(*record, *p, column,
                                      QStringLiteral("«%1» нет среди пунктов списка.").arg(cell.text))};
            }
            place(data, record->can_data_size, mask, value);
        } else if (p->type == QStringLiteral("логический")) {
            const bool set = text == Set || text == SetDigit;
            // A flag of its own bits is that bit or nothing; a flag of whole bytes is its number.
            if (p->address_bit != 0)
                place(data, record->can_data_size, mask, set ? p->address_bit : 0);
            else
                place(data, record->can_data_size, mask, text == Set ? 1 : isNumber ? number : 0);
        }
    }

    QStringList bytes{ConfigFrames::hexByte(ConfigFrames::WriteMark),
                      ConfigFrames::hexByte(firstParameter->can_id_razdel), ConfigFrames::hexByte(busAddress),
                      ConfigFrames::hexByte(record->can_type)};
    for (int i = 0; i < record->can_data_size; ++i)
        bytes << ConfigFrames::hexByte(data[std::size_t(i)]);
    return {bytes.join(u' '), {}};
}

} // namespace ColumnFrame
