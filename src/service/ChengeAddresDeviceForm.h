#pragma once

#include "service/ServiceFrames.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <cstdint>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStatusBar;
class RecordTreeView;
class SpinEdit;
class Timer;

namespace Ui {
class TChengeAddresDeviceForm;
}

// "Сервис": the workbench for the devices on the CAN line. It lists every device that answers
// the search and the catalogue knows, asks the chosen one for its firmware version, gives
// addresses to the device and to the detectors and modules on its lines (one at a time or by
// automatic increment), restores its factory settings, restarts it and opens its event log.
// Shown modally; the caller frees it after it closes.
class TChengeAddresDeviceForm : public QDialog {
    Q_OBJECT
public:
    explicit TChengeAddresDeviceForm(QWidget *owner);
    ~TChengeAddresDeviceForm() override;

    QGroupBox *GroupBox_NameDevice = nullptr;
    RecordTreeView *tvDevice = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label_ver = nullptr;
    QGroupBox *GroupBox_AddrDev = nullptr;
    QLabel *StaticText_AddrDev = nullptr;
    SpinEdit *CSpinEdit_NewAddrDev = nullptr;
    QPushButton *btnSaveAddrDev = nullptr;
    QGroupBox *GroupBox_AddrDet = nullptr;
    QLabel *StaticText_OldAddrDet = nullptr;
    QLabel *StaticText_NewAddrDet = nullptr;
    SpinEdit *CSpinEdit_OldAddrDet = nullptr;
    SpinEdit *CSpinEdit_NewAddrDet = nullptr;
    QPushButton *sbSaveAddrDet = nullptr;
    QCheckBox *cbAutoIncAddrDet = nullptr;
    QGroupBox *GroupBox_AddrMod = nullptr;
    QLabel *StaticText_OldAddrMod = nullptr;
    QLabel *StaticText_NewAddrMod = nullptr;
    SpinEdit *CSpinEdit_OldAddrMod = nullptr;
    SpinEdit *CSpinEdit_NewAddrMod = nullptr;
    QPushButton *sbSaveAddrMod = nullptr;
    QCheckBox *cbAutoIncAddrMod = nullptr;
    QGroupBox *GroupBox_SpecCommand = nullptr;
    QPushButton *btnRestart = nullptr;
    QPushButton *btnArchive = nullptr;
    QPushButton *btnDefSettings = nullptr;
    QPushButton *btnClose = nullptr;
    QStatusBar *StatusBar = nullptr;
    Timer *TimerFindCanDevices = nullptr;

    // The link was open when the window was made: then it neither connects nor disconnects.
    bool FWasConnected = false;
    // The firmware version of the chosen device, 0.0.0 until it answers.
    uint8_t FVerMajor = 0;
    uint8_t FVerMinor = 0;
    uint8_t FVerBuild = 0;
    // Frames the search timer has taken from the line since the window was made.
    int32_t FTotalPakets = 0;
    // The model name of the entry a handler last worked on.
    QString FDeviceName;

    // --- device search, list and version ---
    void FormShow();
    void FindCanDevices();
    void DisableDeviceControls();
    void TimerFindCanDevicesTimer();
    void SpeedButton1Click();
    void RadioGroup1Click();
    void tvDeviceClick();
    void btnArchiveClick();
    void btnCloseClick();
    // Esc and the close box end the window as "Закрыть" does.
    void reject() override;

    // --- address programming ---
    void btnSaveAddrDevClick();
    void sbSaveAddrDetClick();
    void sbSaveAddrModClick();
    void cbAutoIncAddrDetClick();
    void cbAutoIncAddrModClick();
    // Programs the addresses from the first spin edit's value to the last one's into the new
    // devices on the line, one at a time, while `button` stays down.
    void ProgramAddressesAutoInc(uint8_t busAddress, SpinEdit *first, SpinEdit *last, QPushButton *button,
                                 ServiceFrames::LineDevice kind);

    // --- factory reset and restart ---
    void btnDefSettingsClick();
    void btnRestartClick();

    // A device this window told to move to another address, the end frame sent to it there;
    // addresses from 1, in the order the moves were made.
    struct DeviceMove {
        int32_t deviceType = 0;
        int32_t from = 0;
        int32_t to = 0;
    };
    const QList<DeviceMove> &DeviceMoves() const { return deviceMoves_; }

    // The chosen sort order: 0 by name, 1 by address, -1 none yet.
    int RadioGroup1ItemIndex() const;
    void SetRadioGroup1ItemIndex(int index);
    // The texts of the status bar's two panels.
    QString StatusText(int panel) const;
    void SetStatusText(int panel, const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The model name and bus address of the chosen entry; none while no entry is chosen.
    struct Entry {
        QString modelName;
        int32_t busAddress = 0;
    };
    std::optional<Entry> selectedEntry() const;
    // The chosen entry when a command may go to it. Without a choice the user is told so,
    // without a link nothing is said, and a bus address above `highestBusAddress` (or none)
    // gets `invalidAddress`.
    std::optional<Entry> commandTarget(const QString &invalidAddress, int32_t highestBusAddress = 0xFE) const;

    struct LineGroup {
        ServiceFrames::LineDevice kind;
        QString what; // the devices, as the caption names them
        QGroupBox *group;
        QLabel *oldText;
        QLabel *newText;
        SpinEdit *oldAddress;
        SpinEdit *newAddress;
        QPushButton *button;
        QCheckBox *autoIncrement;
        QString invalidAddressMessage;
        // An automatic increment runs in the group: choosing entries leaves the group alone.
        bool running = false;
    };
    LineGroup &group(ServiceFrames::LineDevice kind);
    LineGroup &otherGroup(ServiceFrames::LineDevice kind);
    void enableLineGroup(const LineGroup &group, bool enabled);
    // Enables the group for a model that has one, with its caption and range; `chosenNow` puts
    // both spin edits at the range's end, as a new choice does.
    void showLineGroup(const LineGroup &group, const QString &modelName, bool chosenNow);
    // After a run: the group as the entry chosen now has it, the spin edits' values kept.
    void showChosenDevice(const LineGroup &group);
    void saveLineDeviceAddress(ServiceFrames::LineDevice kind);
    void autoIncrementToggled(ServiceFrames::LineDevice kind);
    // One address of an automatic increment: tries it while the button is down. False when the
    // run must end (a frame not sent, more than one device on the line, the button released).
    bool programAddress(uint8_t busAddress, ServiceFrames::LineDevice kind, int address, QPushButton *button);
    // Keeps the status text a run ended with from the search timer's counts until the user
    // next presses a key or a mouse button in the window.
    void holdRunStatus();
    // A countdown second or a retry pause: pending events run, then the clock's second passes.
    void pause();
    void requestVersion(uint8_t busAddress);
    void sendCommand(ServiceFrames::Command command, const QPushButton *button);
    void closeWindow();
    QRadioButton *sortButton(int index) const;

    Ui::TChengeAddresDeviceForm *ui;
    QLabel *statusPanels_[2] = {nullptr, nullptr};
    LineGroup detectors_;
    LineGroup modules_;
    bool shown_ = false;
    bool closing_ = false;
    bool sorting_ = false;
    bool holdingRunStatus_ = false;
    // The entry current when the mouse went down in the list: a click on it asks again.
    QModelIndex pressedOn_;
    QList<DeviceMove> deviceMoves_;
};
