// The names the "Торнел-АСПТ" panel's event codes stand for, and who raises each event.

#include "service/ArchiveASPT.h"

#include <array>

namespace {

// Indexed by the event code: codes 0 .. 40 have a name, and a higher code is shown as its number.
const std::array<const char *, 41> EventNames = {
    "logger_event_DUMMY",
    "logger_event_SYSTEM_START",
    "logger_event_SYSTEM_SHUTDOWN",
    "logger_event_sl_ONGUARD",
    "logger_event_sl_SHORTING",
    "logger_event_sl_BREAKAGE",
    "logger_event_sl_MALFUNCTION",
    "logger_event_sl_DOOR_OPENED",
    "logger_event_sl_DOOR_CLOSED",
    "logger_event_sl_SMOKE_FIRE_WARNING",
    "logger_event_sl_SMOKE_PRE_WARNING",
    "logger_event_sl_SMOKE_FIRE_ALARM",
    "logger_event_sl_MANUAL_ALARM",
    "logger_event_sl_TEMP_FIRE_ALARM",
    "logger_event_sl_TEMP_FIRE_WARNING",
    "logger_event_sl_UDP_ALARM",
    "logger_event_sl_SDU_ALARM",
    "logger_event_pw_MAIN_OK",
    "logger_event_pw_MAIN_FAILURE",
    "logger_event_pw_BATT_OK",
    "logger_event_pw_BATT_FAILURE",
    "logger_event_pw_BATT_DISCHARGE",
    "logger_event_pw_BATT_DISCHARGE_1",
    "logger_event_pw_BATT_DISCHARGE_2",
    "logger_event_key_CASE_OPENED_PRESSED",
    "logger_event_key_CASE_OPENED_RELEASED",
    "logger_event_tnf_TABS_BREAKAGE",
    "logger_event_tnf_TABS_OK",
    "logger_event_tnf_FUSES_BREAKAGE",
    "logger_event_tnf_FUSES_SHORTING",
    "logger_event_tnf_FUSES_OK",
    "logger_event_core_EVACUATION",
    "logger_event_core_EVACUATION_BLOCKED",
    "logger_event_core_START",
    "logger_event_core_START_COMPLETE",
    "logger_event_core_START_COMPLETE_OK",
    "logger_event_core_START_COMPLETE_BAD",
    "logger_event_core_RESET",
    "logger_event_core_GUARD_MODE",
    "logger_event_core_AUTO_MODE",
    "logger_event_core_MANUAL_MODE",
};

// Codes first to last of one kind of source; a numbered source shows its index + 1.
struct SourceRange {
    // Both ends belong to the range.
    uint16_t first;
    uint16_t last;
    const char *text;
    // Whether the reply's source number, plus one, follows the text.
    bool numbered;
};

// The ranges run from 0 to 40 without gap or overlap, as EventNames does: code 5 with source 2
// gives "ШС №3", code 18 gives "монитор питания" alone.
const SourceRange Sources[] = {
    {0, 0, "logger_event_DUMMY", false}, {1, 2, "ядро системы", false},   {3, 16, "ШС №", true},
    {17, 23, "монитор питания", false},  {24, 25, "ядро системы", false}, {26, 27, "табло №", true},
    {28, 30, "пуск. цепь №", true},      {31, 40, "ядро системы", false},
};

QString signedCode(uint16_t code)
{
    // Read as signed: 0xFFFF gives "-1", 41 gives "41".
    return QString::number(int16_t(code));
}

} // namespace

QString TArchiveASPTForm::EventName(uint16_t code)
{
    // The names are plain ASCII, so Latin-1 decoding keeps them as they are.
    return code < EventNames.size() ? QString::fromLatin1(EventNames[code]) : signedCode(code);
}

QString TArchiveASPTForm::EventSource(uint16_t code, uint16_t source)
{
    // The first range holding the code decides; as no two overlap, their order does not change the
    // result.
    for (const SourceRange &range : Sources)
        if (code >= range.first && code <= range.last)
            return QString::fromUtf8(range.text) + (range.numbered ? QString::number(int(source) + 1) : QString());
    // Only a code above 40 reaches here.
    return signedCode(code);
}
