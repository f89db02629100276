#include "exchange/ColumnFrame.h"

#include "catalogue/Action.h"
#include "catalogue/NamePlaces.h"
#include "editor/CParam.h"
#include "exchange/ConfigFrames.h"
#include "link/Paket.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <array>

namespace ColumnFrame {

namespace {

constexpr int MaxDataSize = 8;
const QString Set = QStringLiteral("+");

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

QString columnProblem(const TreeNode *table, const TreeNode *parameter, int column, const QString &why)
{
    return QStringLiteral("Таблица %1, параметр %2, столбец %3: %4")
        .arg(NamePlaces::quoted(table), NamePlaces::quoted(parameter))
        .arg(column + 1)
        .arg(why);
}

} // namespace

Encoder::Encoder(const TreeNode *table) : table_(table)
{
    for (const TreeNode *node = table->firstChild(); node; node = node->nextSibling()) {
        Parameter parameter;
        parameter.node = node;
        parameter.record = node->record<CParameter>();
        if (parameter.record) {
            const QString &type = parameter.record->type;
            parameter.kind =
                type == QStringLiteral("числовой") || type.compare(QLatin1String("SYS"), Qt::CaseInsensitive) == 0
                    ? Kind::Number
                : type == QStringLiteral("список")     ? Kind::List
                : type == QStringLiteral("логический") ? Kind::Flag
                                                       : Kind::Other;
            parameter.mask = Numbers::strToIntDef(parameter.record->address, 0);
        }
        parameters_.push_back(parameter);
    }
}

bool Encoder::Carries(int index) const
{
    const CTable *record = table_->record<CTable>();
    if (!record || index < 0 || index >= int(parameters_.size()))
        return false;
    const Parameter &parameter = parameters_[std::size_t(index)];
    const int size = std::clamp(record->can_data_size, 0, MaxDataSize);
    return parameter.record && parameter.kind != Kind::Other && (parameter.mask & ((1 << size) - 1)) != 0;
}

Built Encoder::frame(int column, uint8_t busAddress, const QList<Cell> &cells) const
{
    const CTable *record = table_->record<CTable>();
    const CParameter *first = parameters_.empty() ? nullptr : parameters_.front().record;
    if (!record || !first)
        return {};
    if (record->can_data_size < 0 || record->can_data_size > MaxDataSize)
        return {{},
                QStringLiteral("Таблица %1: размер данных кадра %2 байт, а в кадре CAN их от 0 до %3.")
                    .arg(NamePlaces::quoted(table_))
                    .arg(record->can_data_size)
                    .arg(MaxDataSize)};
    if (record->can_type < 0 || record->can_type > RawId::MaxB3)
        return {{},
                QStringLiteral("Таблица %1: тип таблицы %2 не умещается в идентификатор кадра (0..%3).")
                    .arg(NamePlaces::quoted(table_))
                    .arg(record->can_type)
                    .arg(RawId::MaxB3)};

    const CAction action;
    const int size = record->can_data_size;
    std::array<uint8_t, MaxDataSize> data{};
    for (std::size_t row = 0; row < parameters_.size(); ++row) {
        const Parameter &parameter = parameters_[row];
        if (!parameter.record || parameter.kind == Kind::Other)
            continue;
        const CParameter &p = *parameter.record;
        const Cell cell = cells.value(qsizetype(row));
        // A number is sent as the device holds it: a held value as it is, a shown one wrapped
        // and less the offset.
        int32_t number = 0;
        const bool isNumber = Numbers::tryStrToInt(cell.text, number);
        if (isNumber && !cell.held)
            number = int32_t(uint32_t(action.WrapValue(number, parameter.node)) - uint32_t(p.formula));

        switch (parameter.kind) {
        case Kind::Number:
            place(data, size, parameter.mask, isNumber ? number : 0);
            break;
        case Kind::List: {
            // A held number is the device's value itself, even where an item is named like it.
            const qsizetype item = cell.row && !(cell.held && isNumber) ? cell.row->ShownItem(cell.text) : -1;
            int32_t value = number;
            if (item >= 0) {
                if (!Numbers::tryStrToInt(cell.row->ItemValues[item], value))
                    return {{},
                            columnProblem(table_, parameter.node, column,
                                          QStringLiteral("значение «%1» пункта «%2» списка — не число.")
                                              .arg(cell.row->ItemValues[item], cell.row->ItemNames[item]))};
            } else if (!isNumber) {
                // A device value that no item names goes back as it came; any other text is no value.
                return {{},
                        columnProblem(table_, parameter.node, column,
                                      QStringLiteral("«%1» нет среди пунктов списка.").arg(cell.text))};
            }
            place(data, size, parameter.mask, value);
            break;
        }
        case Kind::Flag: {
            const bool plus = cell.text == Set;
            // A flag of its own bits is that bit or nothing; a flag of whole bytes is its number.
            if (p.address_bit != 0)
                place(data, size, parameter.mask, plus || (isNumber && number == 1) ? p.address_bit : 0);
            else
                place(data, size, parameter.mask, plus ? 1 : isNumber ? number : 0);
            break;
        }
        case Kind::Other:
            break;
        }
    }

    QList<int> bytes{ConfigFrames::WriteMark, first->can_id_razdel, busAddress, record->can_type};
    for (int i = 0; i < size; ++i)
        bytes << data[std::size_t(i)];
    return {ConfigFrames::writeFrameText(bytes), {}};
}

} // namespace ColumnFrame
