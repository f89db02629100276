// Factory reset and restart of the device chosen in the service window.

#include "app/MessageDialog.h"
#include "link/UsbCan.h"
#include "service/ChengeAddresDeviceForm.h"
#include "service/ServiceTexts.h"

#include <QPushButton>

void TChengeAddresDeviceForm::btnDefSettingsClick()
{
    sendCommand(ServiceFrames::Command::FactoryReset, btnDefSettings);
}

void TChengeAddresDeviceForm::btnRestartClick()
{
    sendCommand(ServiceFrames::Command::Restart, btnRestart);
}

// Stops quietly when commandTarget refuses the entry. The frame depends on the model name as well
// as the bus address, so FDeviceName takes the chosen entry's model before sending. A result code
// of 0 counts as sent; any other code is shown in the error dialog. `button` supplies only the
// text the dialogs quote.
void TChengeAddresDeviceForm::sendCommand(ServiceFrames::Command command, const QPushButton *button)
{
    const std::optional<Entry> entry = commandTarget(ServiceTexts::InvalidAddress);
    if (!entry)
        return;
    FDeviceName = entry->modelName;
    const int code = UsbCan.Send(ServiceFrames::command(command, FDeviceName, uint8_t(entry->busAddress)));
    if (code == 0)
        ShowMessageDialog(QStringLiteral("Команда '%1' отправлена.").arg(button->text()), dkInformation, dbOK);
    else
        ShowMessageDialog(QStringLiteral("Ошибка №%1, команда '%2' не отправлена.").arg(code).arg(button->text()),
                          dkError, dbOK);
}
