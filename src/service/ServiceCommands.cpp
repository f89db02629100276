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

// The shown device's record; none while no device is shown, and then, when the pages on screen
// are those of a device that has left the catalogue, the user is told so.
std::shared_ptr<CDevice> deviceToActOn(const TMainForm &form)
{
    std::shared_ptr<CDevice> device = shownDevice(form);
    if (!device && form.ShownDeviceLeftCatalogue())
        ShowMessageDialog(form.NoShownDeviceText(), dkInformation, dbOK);
    return device;
}

void changeAddress(TMainForm &form, TFormChangeAddress::Group group)
{
    const std::shared_ptr<CDevice> device = deviceToActOn(form);
    if (!device)
        return;
    const QList<int32_t> pages = form.PageNumbers;
    if (!hasBusAddress(*device)) {
        ShowMessageDialog(ServiceTexts::InvalidAddress, dkError, dbOK);
        return;
    }
    TFormChangeAddress dialog(&form, device, form.SelColumnValue);
    dialog.ShowGroup(group);
    // The device is read again at the address its record now holds, unless other pages are
    // shown by now. A catalogue reload meanwhile took it up again in a new record, which the
    // address the dialog stored has to reach.
    if (dialog.exec() != drOK || !form.CurrentDevice || form.PageNumbers != pages)
        return;
    form.CurrentDevice->record<CDevice>()->device_addr = device->device_addr;
    form.RequestConfiguration(form.CurrentDevice);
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
    const std::shared_ptr<CDevice> device = deviceToActOn(*this);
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
