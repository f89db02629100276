#include "app/Settings.h"

#include "platform/IniFile.h"
#include "platform/ProgramDir.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

int32_t Usb_TotalPaket = 300;
int32_t Usb_TimerSleep = 1;
int32_t Usb_NoDevice = 1;
uint16_t Can_BaudRate = 50;
int32_t ShowLoading = 500;
bool WarningDefaultData = false;
int32_t AutoIncProgramWaitAns = 1;
QString AdminPassword = QString::fromLatin1(CSettings::DefaultAdminPassword);
SettingsWindow MainWindowSettings;

namespace {

const QString MainWindowSection = QStringLiteral("MainWindow");
const QString LinkSection = QStringLiteral("Usb-to-CAN");
const QString ParametersSection = QStringLiteral("Parameters");

// Values a hand-edited file may hold that would stop the program working: a read timer that
// never ticks, a status that never closes, a wait whose milliseconds overflow, a read budget
// whose countdown overflows. Anything else the file holds is taken as it is: a budget of 0
// ends a read at its first tick, and an adapter number only ever passes its low byte on.
void keepWorkable()
{
    Usb_TotalPaket = std::max(Usb_TotalPaket, 0);
    Usb_TimerSleep = std::clamp(Usb_TimerSleep, 1, 60000);
    ShowLoading = std::clamp(ShowLoading, 1, 600000);
    AutoIncProgramWaitAns = std::clamp(AutoIncProgramWaitAns, 1, 3600);
}

// A window's place and size as the file holds them. Any integer may stand there, so they are
// added up in 64 bits: a place near the end of the integers plus a size runs past them.
struct StoredBounds {
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;
};

// How much of the span from `start`, `length` long, lies within the span from `from`, `room` long.
int64_t overlap(int64_t start, int64_t length, int64_t from, int64_t room)
{
    return std::min(start + length, from + room) - std::max(start, from);
}

// The screen that shows enough of the frame to take hold of, if any.
const QScreen *screenShowing(const StoredBounds &frame)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect available = screen->availableGeometry();
        if (overlap(frame.left, frame.width, available.x(), available.width()) >= 100 &&
            overlap(frame.top, frame.height, available.y(), available.height()) >= 50)
            return screen;
    }
    return nullptr;
}

// A file written on another desktop may place the window where no screen is now, or make it
// larger than the screen: a hand-edited size may even ask the window system for more memory
// than it gives. Such a window opens at the screen's corner, no larger than the screen. Only
// bounds kept so reach the window, whose own integers would run past their end.
void placeOnScreen(QWidget *window, const StoredBounds &stored)
{
    const QScreen *showing = screenShowing(stored);
    const QScreen *screen = showing ? showing : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    if (showing && stored.width <= available.width() && stored.height <= available.height()) {
        window->resize(int(stored.width), int(stored.height));
        window->move(int(stored.left), int(stored.top));
        return;
    }
    window->resize(int(std::min<int64_t>(stored.width, available.width())),
                   int(std::min<int64_t>(stored.height, available.height())));
    window->move(available.topLeft());
}

// Applies a stored state once the event loop runs, as a posted system command would; any state
// other than minimised or maximised opens the window normally.
void postWindowState(QWidget *window, int state)
{
    if (state != 1 && state != 2)
        return;
    QTimer::singleShot(0, window, [window, state] {
        if (state == 1)
            window->showMinimized();
        else
            window->showMaximized();
    });
}

} // namespace

int WindowStateCode(const QWidget &window)
{
    if (window.isMinimized())
        return 1;
    if (window.isMaximized())
        return 2;
    return 0;
}

QString CSettings::FilePath()
{
    return QDir(ProgramDir::path()).filePath(QString::fromLatin1(FileName));
}

void CSettings::SetDefaults()
{
    Usb_TotalPaket = 300;
    Usb_TimerSleep = 1;
    Usb_NoDevice = 1;
    Can_BaudRate = 50;
    ShowLoading = 500;
    WarningDefaultData = false;
    AutoIncProgramWaitAns = 1;
    AdminPassword = QString::fromLatin1(DefaultAdminPassword);
    if (MainWindowSettings.window) {
        MainWindowSettings.monitorCommand->setVisible(false);
        MainWindowSettings.serviceCommand->setVisible(true);
    }
}

void CSettings::Load()
{
    SetDefaults();
    const QString path = FilePath();
    if (!QFile::exists(path))
        return;
    try {
        const IniFile ini(path);
        if (QWidget *window = MainWindowSettings.window) {
            StoredBounds stored;
            stored.top = ini.readInteger(MainWindowSection, QStringLiteral("Top"), window->y());
            stored.left = ini.readInteger(MainWindowSection, QStringLiteral("Left"), window->x());
            stored.width = ini.readInteger(MainWindowSection, QStringLiteral("Width"), window->width());
            stored.height = ini.readInteger(MainWindowSection, QStringLiteral("Height"), window->height());
            // No window is of no size or less: such a size is taken as unreadable.
            if (stored.width <= 0)
                stored.width = window->width();
            if (stored.height <= 0)
                stored.height = window->height();
            placeOnScreen(window, stored);
            const int state =
                ini.readInteger(MainWindowSection, QStringLiteral("WindowState"), WindowStateCode(*window)) & 0xFF;
            postWindowState(window, state);
        }
        Usb_TotalPaket = ini.readInteger(LinkSection, QStringLiteral("Usb_TotalPaket"), 300);
        Usb_TimerSleep = ini.readInteger(LinkSection, QStringLiteral("Usb_TimerSleep"), 1);
        Usb_NoDevice = ini.readInteger(LinkSection, QStringLiteral("Usb_NoDevice"), 1);
        Can_BaudRate = uint16_t(ini.readInteger(LinkSection, QStringLiteral("Can_BaudRate"), 50));
        ShowLoading = ini.readInteger(ParametersSection, QStringLiteral("ShowLoading"), 500);
        WarningDefaultData = ini.readBool(ParametersSection, QStringLiteral("WarningDefaultData"), false);
        if (MainWindowSettings.window) {
            MainWindowSettings.monitorCommand->setVisible(
                ini.readBool(ParametersSection, QStringLiteral("actPakets_Visible"), false));
            MainWindowSettings.serviceCommand->setVisible(
                ini.readBool(ParametersSection, QStringLiteral("actChangeAddrDev_Visible"), true));
        }
        AutoIncProgramWaitAns = ini.readInteger(ParametersSection, QStringLiteral("AutoIncProgramWaitAns"), 1);
        AdminPassword = ini.readString(ParametersSection, QStringLiteral("AdminPassword"),
                                       QString::fromLatin1(DefaultAdminPassword));
    } catch (...) {
        // A settings file that cannot be read leaves the defaults: the program starts anyway.
    }
    keepWorkable();
}

void CSettings::Save()
{
    // Built from nothing, so keys the program does not know (and comments) are dropped.
    IniFile ini(FilePath(), IniFile::Start::Empty);
    if (const QWidget *window = MainWindowSettings.window) {
        ini.writeInteger(MainWindowSection, QStringLiteral("Top"), window->y());
        ini.writeInteger(MainWindowSection, QStringLiteral("Left"), window->x());
        ini.writeInteger(MainWindowSection, QStringLiteral("Width"), window->width());
        ini.writeInteger(MainWindowSection, QStringLiteral("Height"), window->height());
        ini.writeInteger(MainWindowSection, QStringLiteral("WindowState"), WindowStateCode(*window));
    }
    ini.writeInteger(LinkSection, QStringLiteral("Usb_TotalPaket"), Usb_TotalPaket);
    ini.writeInteger(LinkSection, QStringLiteral("Usb_TimerSleep"), Usb_TimerSleep);
    ini.writeInteger(LinkSection, QStringLiteral("Usb_NoDevice"), Usb_NoDevice);
    ini.writeInteger(LinkSection, QStringLiteral("Can_BaudRate"), Can_BaudRate);
    ini.writeInteger(ParametersSection, QStringLiteral("ShowLoading"), ShowLoading);
    ini.writeBool(ParametersSection, QStringLiteral("WarningDefaultData"), WarningDefaultData);
    const SettingsWindow &parts = MainWindowSettings;
    ini.writeBool(ParametersSection, QStringLiteral("actPakets_Visible"),
                  parts.window && parts.monitorCommand->isVisible());
    ini.writeBool(ParametersSection, QStringLiteral("actChangeAddrDev_Visible"),
                  !parts.window || parts.serviceCommand->isVisible());
    ini.writeInteger(ParametersSection, QStringLiteral("AutoIncProgramWaitAns"), AutoIncProgramWaitAns);
    ini.writeString(ParametersSection, QStringLiteral("AdminPassword"), AdminPassword);
    ini.save();
}
