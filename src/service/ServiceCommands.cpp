// The main window's service commands: the service window, and the page pop-up menu's address
// changes and factory reset of the shown device.

#include "app/MessageDialog.h"
#include "catalogue/DeviceAddress.h"
#include "editor/MainForm.h"
#include "editor/TablePages.h"
#include "link/UsbCan.h"
#include "service/ChengeAddresDeviceForm.h"
#include "service/FormChangeAddress.h"
#include "service/ServiceFrames.h"
#include "service/ServiceTexts.h"

namespace {

// Whether a device is shown to act on; when none is and the pages on screen are those of a
// device that has left the catalogue, the user is told so.
bool deviceToActOn(const TMainForm &form)
{
    if (!form.CurrentDevice && form.ShownDeviceLeftCatalogue())
        ShowMessageDialog(form.NoShownDeviceText(), dkInformation, dbOK);
    return form.CurrentDevice != nullptr;
}

// The commands go to the shown device at its own address, whatever device of its type a search
// of the line found last.
void changeAddress(TMainForm &form, TFormChangeAddress::Group group)
{
    if (!deviceToActOn(form))
        return;
    const QList<int32_t> pages = form.PageNumbers;
    if (!DeviceAddress::isDeviceAddress(form.CurrentDeviceAddress)) {
        ShowMessageDialog(ServiceTexts::InvalidAddress, dkError, dbOK);
        return;
    }
    // The read that follows the command replaces the pages: what they hold beyond the device
    // goes only when the user says so, before anything is sent.
    form.CommitOpenEditor();
    if (form.PagesChanged() &&
        ShowMessageDialog(QStringLiteral("На страницах есть изменения, не записанные в прибор: после смены адреса "
                                         "конфигурация будет заново считана из прибора, и они пропадут.\n"
                                         "Сменить адрес?"),
                          dkConfirmation, dbYes | dbNo) != drYes)
        return;
    TFormChangeAddress dialog(&form, form.CurrentDeviceAddress, form.SelColumnValue);
    dialog.ShowGroup(group);
    // The device is read again at its address, the new one when it moved, unless other pages
    // are shown by now.
    if (dialog.exec() != drOK || !form.CurrentDevice || form.PageNumbers != pages)
        return;
    form.CurrentDevice->record<CDevice>()->device_addr = dialog.DeviceAddress();
    form.RequestConfiguration(form.CurrentDevice);
}

// The devices the service window moved: the pages go with theirs to its new address, which the
// caption, its catalogue record and the next Write then name; what the last read of an address
// found there is now at the address its device went to.
void followMoves(TMainForm &form, const QList<TChengeAddresDeviceForm::DeviceMove> &moves)
{
    const CDevice *shown = form.CurrentDevice && PagesStand(form) ? form.CurrentDevice->record<CDevice>() : nullptr;
    int32_t address = form.CurrentDeviceAddress;
    for (const TChengeAddresDeviceForm::DeviceMove &move : moves) {
        if (move.from == move.to)
            continue;
        if (shown && move.deviceType == shown->device_id && move.from == address)
            address = move.to;
        form.LastReadKeys.removeIf([&move](const TMainForm::DeviceKeys &read) { return read.address == move.to; });
        for (TMainForm::DeviceKeys &read : form.LastReadKeys)
            if (read.address == move.from)
                read.address = move.to;
    }
    if (address != form.CurrentDeviceAddress)
        form.SetCurrentDeviceAddress(address);
}

} // namespace

void TMainForm::actChangeAddrDevExecute()
{
    QList<TChengeAddresDeviceForm::DeviceMove> moves;
    {
        TChengeAddresDeviceForm service(this);
        service.exec();
        moves = service.DeviceMoves();
    }
    // Its searches stored in the shown device's record whatever device of its type answered.
    KeepCurrentDeviceAddress();
    followMoves(*this, moves);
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
    if (!deviceToActOn(*this))
        return;
    const int32_t address = CurrentDeviceAddress;
    // Only Yes resets: a question closed unanswered leaves the device's settings alone.
    if (ShowMessageDialog(QStringLiteral("Вы уверены, что хотите восстановить заводские параметры прибора"),
                          dkConfirmation, dbYes | dbNo) != drYes)
        return;
    if (!DeviceAddress::isDeviceAddress(address)) {
        ShowMessageDialog(ServiceTexts::InvalidAddress, dkError, dbOK);
        return;
    }
    const QString caption = DefaultSettings_Tornel_A->text();
    const int code = UsbCan.Send(
        ServiceFrames::command(ServiceFrames::Command::FactoryReset, ServiceFrames::TornelA, uint8_t(address - 1)));
    if (code == 0)
        ShowMessageDialog(QStringLiteral("Команда '%1' выполнена.").arg(caption), dkInformation, dbOK);
    else
        ShowMessageDialog(QStringLiteral("Ошибка №%1, команда '%2' не выполнена.").arg(code).arg(caption), dkError,
                          dbOK);
}
