#pragma once

#include "service/ServiceFrames.h"

#include <QDialog>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class SpinEdit;

namespace Ui {
class TFormChangeAddress;
}

// The small address-change dialog of the main window's page pop-up menu: one of its three
// groups is shown, for the shown device's own address, a detector's or a module's on its lines.
// It sends its frames without waiting for a reply and closes with drOK; the caller then reads
// the device again.
class TFormChangeAddress : public QDialog {
    Q_OBJECT
public:
    enum class Group { Device, Detector, Module };

    // For the device at `deviceAddress`; `selColumnValue` above 0 presets both old-address spins
    // (within their ranges).
    TFormChangeAddress(QWidget *owner, int32_t deviceAddress, int32_t selColumnValue);
    ~TFormChangeAddress() override;

    QGroupBox *GroupBox_AddrDev = nullptr;
    QLabel *StaticText_AddrDev = nullptr;
    SpinEdit *CSpinEdit_NewAddrDev = nullptr;
    QPushButton *btnSaveAddrDev = nullptr;
    QGroupBox *GroupBox_AddrDet = nullptr;
    QLabel *StaticText_OldAddrDet = nullptr;
    QLabel *StaticText_NewAddrDet = nullptr;
    SpinEdit *CSpinEdit_OldAddrDet = nullptr;
    SpinEdit *CSpinEdit_NewAddrDet = nullptr;
    QPushButton *btnSaveAddrDet = nullptr;
    QGroupBox *GroupBox_AddrMod = nullptr;
    QLabel *StaticText_OldAddrMod = nullptr;
    QLabel *StaticText_NewAddrMod = nullptr;
    SpinEdit *CSpinEdit_OldAddrMod = nullptr;
    SpinEdit *CSpinEdit_NewAddrMod = nullptr;
    QPushButton *btnSaveAddrMod = nullptr;

    // Makes the group visible; its "Записать" is the button Enter presses.
    void ShowGroup(Group group);
    // The device's address: the new one once the device was told to move and the end frame went.
    int32_t DeviceAddress() const { return deviceAddress_; }

    void FormShow();
    void btnSaveAddrDevClick();
    void btnSaveAddrDetClick();
    void btnSaveAddrModClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void saveLineDeviceAddress(ServiceFrames::LineDevice kind, SpinEdit *oldAddress, SpinEdit *newAddress);

    Ui::TFormChangeAddress *ui;
    int32_t deviceAddress_ = 0;
};
