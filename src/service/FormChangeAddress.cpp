/*
 * Runs the small address-change dialog. The constructor binds the designer's controls, hides all
 * three groups and may preset the old addresses; the caller then shows one group and calls exec.
 * On show, the link is connected and the device-address spin gets the current address. Each save
 * button sends its frame without waiting for a reply, with one resend when the adapter refuses it,
 * and closes with drOK whatever the send's outcome. Only the device group changes the address the
 * caller reads back through DeviceAddress.
 */
#include "service/FormChangeAddress.h"

#include "app/MessageDialog.h"
#include "link/Progress.h"
#include "link/UsbCan.h"
#include "platform/CentreOnOwner.h"
#include "platform/ExceptionGuard.h"
#include "platform/SpinEdit.h"
#include "platform/Tahoma.h"
#include "service/ServiceFrames.h"
#include "service/ServiceTexts.h"
#include "ui_FormChangeAddress.h"

#include <QPushButton>
#include <QShowEvent>

namespace {

// The highest new device address the dialog gives.
constexpr int HighestDeviceAddress = 126;

// A frame the adapter refuses goes once more.
int sendWithResend(const QString &frame)
{
    const int code = UsbCan.Send(frame);
    // A frame goes at most twice; the second send's code is returned as it stands, so 0 means one
    // of the two sends went.
    return code == 0 ? 0 : UsbCan.Send(frame);
}

} // namespace

TFormChangeAddress::TFormChangeAddress(QWidget *owner, int32_t deviceAddress, int32_t selColumnValue)
    : QDialog(owner), ui(new Ui::TFormChangeAddress), deviceAddress_(deviceAddress)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(Tahoma::font(8));
    GroupBox_AddrDev = ui->GroupBox_AddrDev;
    StaticText_AddrDev = ui->StaticText_AddrDev;
    CSpinEdit_NewAddrDev = ui->CSpinEdit_NewAddrDev;
    btnSaveAddrDev = ui->btnSaveAddrDev;
    GroupBox_AddrDet = ui->GroupBox_AddrDet;
    StaticText_OldAddrDet = ui->StaticText_OldAddrDet;
    StaticText_NewAddrDet = ui->StaticText_NewAddrDet;
    CSpinEdit_OldAddrDet = ui->CSpinEdit_OldAddrDet;
    CSpinEdit_NewAddrDet = ui->CSpinEdit_NewAddrDet;
    btnSaveAddrDet = ui->btnSaveAddrDet;
    GroupBox_AddrMod = ui->GroupBox_AddrMod;
    StaticText_OldAddrMod = ui->StaticText_OldAddrMod;
    StaticText_NewAddrMod = ui->StaticText_NewAddrMod;
    CSpinEdit_OldAddrMod = ui->CSpinEdit_OldAddrMod;
    CSpinEdit_NewAddrMod = ui->CSpinEdit_NewAddrMod;
    btnSaveAddrMod = ui->btnSaveAddrMod;
    // All groups start hidden; ShowGroup makes only the chosen one visible.
    for (QGroupBox *group : {GroupBox_AddrDev, GroupBox_AddrDet, GroupBox_AddrMod})
        group->setVisible(false);

    // A value of 0 or below leaves both old-address spins at their designer values.
    if (selColumnValue > 0) {
        CSpinEdit_OldAddrDet->setValue(selColumnValue);
        CSpinEdit_OldAddrMod->setValue(selColumnValue);
    }

    ExceptionGuard::connect(btnSaveAddrDev, &QPushButton::clicked, this, [this] { btnSaveAddrDevClick(); });
    ExceptionGuard::connect(btnSaveAddrDet, &QPushButton::clicked, this, [this] { btnSaveAddrDetClick(); });
    ExceptionGuard::connect(btnSaveAddrMod, &QPushButton::clicked, this, [this] { btnSaveAddrModClick(); });

    CentreOnOwner(*this);
}

TFormChangeAddress::~TFormChangeAddress()
{
    delete ui;
}

void TFormChangeAddress::ShowGroup(Group group)
{
    // Any group other than Device or Detector maps to the module controls.
    QGroupBox *box = group == Group::Device     ? GroupBox_AddrDev
                     : group == Group::Detector ? GroupBox_AddrDet
                                                : GroupBox_AddrMod;
    QPushButton *save = group == Group::Device     ? btnSaveAddrDev
                        : group == Group::Detector ? btnSaveAddrDet
                                                   : btnSaveAddrMod;
    box->setVisible(true);
    save->setDefault(true);
}

void TFormChangeAddress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows made by the programme run FormShow, so restoring the dialog from minimised
    // neither reconnects nor resets the new-address spin.
    if (!event->spontaneous())
        ExceptionGuard::run([this] { FormShow(); });
}

void TFormChangeAddress::FormShow()
{
    setWindowTitle(QStringLiteral("ТОРНЕЛ-Prog"));
    // Connects every time: the link may have been lost since the pages were read.
    if (Progress::connectLink() == 0)
        CSpinEdit_NewAddrDev->setValue(deviceAddress_);
}

void TFormChangeAddress::btnSaveAddrDevClick()
{
    // Without a connection the click does nothing, and the dialog stays open.
    if (!UsbCan.Connected)
        return;
    // A value above 126 is refused with a message, and the dialog stays open for another try.
    if (CSpinEdit_NewAddrDev->value() > HighestDeviceAddress) {
        ShowMessageDialog(ServiceTexts::InvalidAddress, dkError, dbOK);
        return;
    }
    // Bus addresses are one below device addresses: device 32 is bus 0x1F, and a new device
    // address of 5 goes out as bus 4.
    const auto busAddress = uint8_t(deviceAddress_ - 1);
    const auto newBusAddress = uint8_t(CSpinEdit_NewAddrDev->value() - 1);
    // The device moves only when it was told to; the end frame would go to whatever sits at the
    // new address otherwise. The address follows the device only when both frames went.
    int code = UsbCan.Send(ServiceFrames::deviceAddress(busAddress, newBusAddress));
    // The move frame goes once; only the end frame gets the resend.
    if (code == 0)
        code = sendWithResend(ServiceFrames::deviceAddressEnd(newBusAddress));
    if (code == 0)
        deviceAddress_ = newBusAddress + 1;
    else
        ShowMessageDialog(ServiceTexts::addressMayNotBeWritten(code), dkError, dbOK);
    // drOK comes even after a failed send, so the caller reads the device again at whatever
    // address deviceAddress_ holds.
    done(drOK);
}

void TFormChangeAddress::btnSaveAddrDetClick()
{
    saveLineDeviceAddress(ServiceFrames::LineDevice::Detector, CSpinEdit_OldAddrDet, CSpinEdit_NewAddrDet);
}

void TFormChangeAddress::btnSaveAddrModClick()
{
    saveLineDeviceAddress(ServiceFrames::LineDevice::Module, CSpinEdit_OldAddrMod, CSpinEdit_NewAddrMod);
}

void TFormChangeAddress::saveLineDeviceAddress(ServiceFrames::LineDevice kind, SpinEdit *oldAddress,
                                               SpinEdit *newAddress)
{
    if (!UsbCan.Connected)
        return;
    // The new address takes the minus-one rule, while the old one goes through oldAddressByte; the
    // dialog closes with drOK whatever the send returned.
    sendWithResend(ServiceFrames::lineDeviceAddress(uint8_t(deviceAddress_ - 1), kind, uint8_t(newAddress->value() - 1),
                                                    ServiceFrames::oldAddressByte(oldAddress->value())));
    done(drOK);
}
