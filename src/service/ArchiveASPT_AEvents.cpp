// The texts of the "Торнел-АСПТ-А" panel's events and source types.

#include "service/ArchiveASPT_A.h"

#include <array>

namespace {

constexpr uint8_t BoardType = 0;
constexpr uint8_t InputType = 1;
constexpr uint8_t OutputType = 2;
constexpr uint8_t FaultState = 9;

const char *const Undefined = "Не определено";

struct BoardEvent {
    uint8_t code;
    const char *text;
};

// Code 0 is told by the zone: the panel's start, or automatics off.
const BoardEvent BoardEvents[] = {
    {0x01, "Автоматика вкл."},
    {0x02, "Эвакуация1"},
    {0x03, "Эвакуация2"},
    {0x04, "Эвакуация3"},
    {0x05, "Пуск"},
    {0x06, "Тушение"},
    {0x07, "Неудачный запуск"},
    {0x21, "Автоматика вкл."},
    {0x22, "Автоматика откл."},
    {0x41, "Авария питания"},
    {0x42, "Переход на резерв"},
    {0x43, "Восстановление питания"},
    {0x44, "Корпус вскрыт"},
    {0x45, "Восстановление корпуса"},
    {0x49, "Пуск"},
    {0x4A, "Тушение"},
    {0x4D, "Неисправность адресной линии"},
    {0x4E, "Неудачный запуск"},
    {0x4F, "Аварийный пуск"},
};

// Inputs and outputs: the state in the low four bits of the code.
const std::array<const char *, 16> States = {
    Undefined,         "Пожар",           "Тревога",
    "Тихая тревога",   "Внимание",        "Тревога входной зоны",
    "Тревога доступа", "Удержание двери", "Нарушение технологического ШС",
    nullptr, // a fault: told by the high four bits
    "Невзятие",        "Подключен",       "Отключен",
    "Дежурный режим",  "Доступ открыт",   "Доступ закрыт",
};

// The fault kind in the high four bits; kinds without a name are plain faults.
const std::array<const char *, 16> Faults = {
    "Неисправность",
    "Неисправность(Отказ)",
    "Неисправность(Изъят)",
    "Неисправность(Двойной адрес)",
    "Неисправность(Пыль)",
    "Неисправность(Замерз)",
    "Неисправность(Велнор)",
    "Неисправность(К.З.)",
    "Неисправность(Обрыв)",
    "Неисправность(Не определена)",
    "Неисправность(Неудачный запуск)",
    "Неисправность",
    "Неисправность",
    "Неисправность",
    "Неисправность",
    "Неисправность",
};

QString boardEventText(uint8_t code, uint8_t zone)
{
    if (code == 0)
        return QString::fromUtf8(zone == 0 ? "Старт прибора" : "Автоматика откл.");
    for (const BoardEvent &event : BoardEvents)
        if (event.code == code)
            return QString::fromUtf8(event.text);
    return QString::number(code);
}

} // namespace

QString TArchiveASPT_AForm::EventText(uint8_t type, uint8_t code, uint8_t zone, uint8_t)
{
    if (type == BoardType)
        return boardEventText(code, zone);
    if (type != InputType && type != OutputType)
        return QString::fromUtf8(Undefined);
    const uint8_t state = code & 0x0F;
    return QString::fromUtf8(state == FaultState ? Faults[code >> 4] : States[state]);
}

QString TArchiveASPT_AForm::SourceTypeName(uint8_t type)
{
    switch (type) {
    case BoardType:
        return QStringLiteral("Плата");
    case InputType:
        return QStringLiteral("Вход ");
    case OutputType:
        return QStringLiteral("Выход");
    default:
        return QString::fromUtf8(Undefined);
    }
}
