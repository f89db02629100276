#pragma once

#include <QString>
#include <cstdint>

class QAction;
class QWidget;

// The program's settings, one global per key of Tornel.ini. Only CSettings and the settings
// dialog write them; the rest of the program reads them.
extern int32_t Usb_TotalPaket;        // read-timer ticks that collect a configuration's replies
extern int32_t Usb_TimerSleep;        // ms: read-timer interval, pause after each frame sent
extern int32_t Usb_NoDevice;          // adapter number, 1-based
extern uint16_t Can_BaudRate;         // bit-rate code handed to the adapter library
extern int32_t ShowLoading;           // ms a delayed status stays in the progress window
extern bool WarningDefaultData;       // carried through the settings dialog, read by nothing else
extern int32_t AutoIncProgramWaitAns; // s the automatic address increment waits for an answer
extern QString AdminPassword;         // opens the password page's administrator entries

// The main window's share of the settings: its place, size and state, and whether its monitor
// and service commands are shown. The main window names these parts while it lives; without
// them the settings keep their values alone.
struct SettingsWindow {
    QWidget *window = nullptr;
    QAction *monitorCommand = nullptr; // actPakets
    QAction *serviceCommand = nullptr; // actChangeAddrDev
};
extern SettingsWindow MainWindowSettings;

// A window's state as the file stores it: 0 normal, 1 minimised, 2 maximised.
int WindowStateCode(const QWidget &window);

// Keeps the settings in Tornel.ini in the program's own folder.
class CSettings {
public:
    static constexpr const char *FileName = "Tornel.ini";
    static constexpr const char *DefaultAdminPassword = "7395";

    void SetDefaults();
    // Defaults, then the file when it exists; a broken file never stops the program.
    void Load();
    // Writes the whole file anew; raises EWriteError when it cannot be written.
    void Save();

    static QString FilePath();
};
