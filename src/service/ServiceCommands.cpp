// The main window's service commands: the service window, and the page pop-up menu's address
// changes and factory reset of the shown device.

#include "app/MessageDialog.h"
#include "editor/MainForm.h"
#include "link/UsbCan.h"
#include "service/ChengeAddresDeviceForm.h"
#include "service/FormChangeAddress.h"
#include "service/ServiceFrames.h"
#include "service/ServiceTexts.h"

namespace {

// The record of the shown device; none while no device is shown (a catalogue reload takes the
// shown one away).
std::shared_ptr<CDevice> shownDevice(const TMainForm &form)
{
    return form.CurrentDevice ? form.CurrentDevice->recordPtr<CDevice>() : nullptr;
}

// The commands go to the device's bus address, which must be one: 00 to FE.
bool hasBusAddress(const CDevice &device)
{
    return device.device_addr >= 1 && device.device_addr <= 255;
}

void changeAddress(TMainForm &form, TFormChangeAddress::Group group)
{
    TreeNode *node = form.CurrentDevice;
    const std::shared_ptr<CDevice> device = shownDevice(form);
    if (!device)
        return;
    if (!hasBusAddress(*device)) {
        ShowMessageDialog(ServiceTexts::InvalidAddress, dkError, dbOK);
        return;
    }
    TFormChangeAddress dialog(&form, device, form.SelColumnValue);
    dialog.ShowGroup(group);
    // The device is read again at the address its record now holds, unless it is no longer
    // the one shown.
    if (dialog.exec() == drOK && form.CurrentDevice == node)
        form.RequestConfiguration(node);
}

} // namespace

void TMainForm::actChangeAddrDevExecute()
{
    TChengeAddresDeviceForm service(this);
    service.exec();
}

void TMainForm::ChangeAddrDeviceClick()
{
    changeAddress(*this, TFormChangeAddress::Group::Device);
}

void TMainForm::ChangeAddrSenseClick()
{
    changeAddress(*this, TFormChangeAddress::Group::Detector);
}

void TMainForm::ChangeAddrModuleClick()
{
    changeAddress(*this, TFormChangeAddress::Group::Module);
}

void TMainForm::DefaultSettings_Tornel_AClick()
{
    const std::shared_ptr<CDevice> device = shownDevice(*this);
    if (!device)
        return;
    // Only Yes resets: a question closed unanswered leaves the device's settings alone.
    if (ShowMessageDialog(QStringLiteral("Вы уверены, что хотите восстановить заводские параметры прибора"),
                          dkConfirmation, dbYes | dbNo) != drYes)
        return;
    if (!hasBusAddress(*device)) {
        ShowMessageDialog(ServiceTexts::InvalidAddress, dkError, dbOK);
        return;
    }
    const QString caption = DefaultSettings_Tornel_A->text();
    const int code = UsbCan.Send(ServiceFrames::command(ServiceFrames::Command::FactoryReset, ServiceFrames::TornelA,
                                                        uint8_t(device->device_addr - 1)));
    if (code == 0)
        ShowMessageDialog(QStringLiteral("Команда '%1' выполнена.").arg(caption), dkInformation, dbOK);
    else
        ShowMessageDialog(QStringLiteral("Ошибка №%1, команда '%2' не выполнена.").arg(code).arg(caption), dkError,
                          dbOK);
}
