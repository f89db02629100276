// Address programming in the service window: the device's own address, and the addresses of
// the detectors and modules on its lines, one at a time or by automatic increment.

#include "app/MessageDialog.h"
#include "app/Settings.h"
#include "catalogue/Action.h"
#include "catalogue/RecordTreeView.h"
#include "link/UsbCan.h"
#include "platform/SpinEdit.h"
#include "platform/Timer.h"
#include "platform/WaitClock.h"
#include "service/ChengeAddresDeviceForm.h"
#include "service/ServiceTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using ServiceFrames::LineDevice;

namespace {

// How long a detector or module has to confirm its new address.
constexpr uint32_t ConfirmationTimeoutMs = 20000;
// The countdown before each address of an automatic increment, in seconds.
constexpr int CountdownSeconds = 7;
constexpr qint64 SecondMs = 1000;

} // namespace

TChengeAddresDeviceForm::LineGroup &TChengeAddresDeviceForm::group(LineDevice kind)
{
    return kind == LineDevice::Detector ? detectors_ : modules_;
}

TChengeAddresDeviceForm::LineGroup &TChengeAddresDeviceForm::otherGroup(LineDevice kind)
{
    return kind == LineDevice::Detector ? modules_ : detectors_;
}

void TChengeAddresDeviceForm::btnSaveAddrDevClick()
{
    // Device addresses that the address change gives and takes run from 1 to 127.
    const std::optional<Entry> entry = commandTarget(ServiceTexts::InvalidAddress, 126);
    if (!entry)
        return;
    const auto newBusAddress = uint8_t(CSpinEdit_NewAddrDev->value() - 1);
    const CDevice *device = tvDevice->Selected() ? tvDevice->Selected()->record<CDevice>() : nullptr;
    const int32_t deviceType = device ? device->device_id : 0;
    int code = UsbCan.Send(ServiceFrames::deviceAddress(uint8_t(entry->busAddress), newBusAddress));
    // The end frame goes to whatever answers at the new address: only a device that was told to
    // move there may get it.
    if (code == 0)
        code = UsbCan.Send(ServiceFrames::deviceAddressEnd(newBusAddress));
    if (code == 0) {
        // The main window's pages follow their device when it is this one.
        deviceMoves_.append({deviceType, entry->busAddress + 1, newBusAddress + 1});
        FindCanDevices();
    } else
        ShowMessageDialog(ServiceTexts::addressMayNotBeWritten(code), dkError, dbOK);
}

void TChengeAddresDeviceForm::sbSaveAddrDetClick()
{
    saveLineDeviceAddress(LineDevice::Detector);
}

void TChengeAddresDeviceForm::sbSaveAddrModClick()
{
    saveLineDeviceAddress(LineDevice::Module);
}

void TChengeAddresDeviceForm::saveLineDeviceAddress(LineDevice kind)
{
    const LineGroup &line = group(kind);
    const std::optional<Entry> entry = commandTarget(line.invalidAddressMessage);
    if (!entry) {
        line.button->setChecked(false);
        return;
    }
    const auto busAddress = uint8_t(entry->busAddress);
    if (line.autoIncrement->isChecked()) {
        ProgramAddressesAutoInc(busAddress, line.oldAddress, line.newAddress, line.button, kind);
        return;
    }

    const auto newAddress = uint8_t(line.newAddress->value() - 1);
    int code = UsbCan.Send(ServiceFrames::lineDeviceAddress(busAddress, kind, newAddress,
                                                            ServiceFrames::oldAddressByte(line.oldAddress->value())));
    if (code == 0)
        code = UsbCan.Send(ServiceFrames::lineDeviceConfirmation(busAddress, kind, newAddress));
    bool confirmed = false;
    if (code == 0) {
        UsbCan.Log.clear();
        confirmed = CAction().WaitAnswer(ServiceFrames::AnswerMark, -1, busAddress, int16_t(kind), newAddress, -1, -1,
                                         -1, -1, -1, -1, -1, ConfirmationTimeoutMs) > 0;
    }
    if (confirmed)
        ShowMessageDialog(QStringLiteral("Команда '") + line.button->text() + QStringLiteral("' отправлена!"),
                          dkInformation, dbOK);
    else
        ShowMessageDialog(ServiceTexts::addressMayNotBeWritten(code), dkError, dbOK);
    line.button->setChecked(false);
}

void TChengeAddresDeviceForm::pause()
{
    QCoreApplication::processEvents();
    WaitClock::current().sleep(SecondMs);
}

void TChengeAddresDeviceForm::ProgramAddressesAutoInc(uint8_t busAddress, SpinEdit *first, SpinEdit *last,
                                                      QPushButton *button, LineDevice kind)
{
    // A click that released the button came during a run, which ends at its next look at the
    // button and leaves the group as its run has it.
    if (!button->isChecked())
        return;
    if (first->value() > last->value()) {
        ShowMessageDialog(QStringLiteral("Некорректно задан диапазон адресации"), dkError, dbOK);
        button->setChecked(false);
        return;
    }
    if (ShowMessageDialog(QStringLiteral("Внимание! Убедитесь, что на линии(ДПЛС) находится только одно устройство!"),
                          dkWarning, dbOK | dbCancel) != drOK) {
        button->setChecked(false);
        return;
    }
    LineGroup &line = group(kind);
    // Another entry chosen meanwhile leaves the group to the run: the run goes on with the range
    // and bus address it started with.
    line.running = true;
    first->setEnabled(false);
    last->setEnabled(false);
    const int lastAddress = last->value();
    int address = first->value();
    for (; address <= lastAddress; ++address) {
        const bool searching = TimerFindCanDevices->enabled();
        TimerFindCanDevices->setEnabled(false);
        for (int second = CountdownSeconds; second >= 1; --second) {
            SetStatusText(1, QStringLiteral("Попытка записи адреса №%1 через %2 сек").arg(address).arg(second));
            pause();
            if (!button->isChecked())
                break;
        }
        // A window closed meanwhile searches no more.
        if (!closing_)
            TimerFindCanDevices->setEnabled(searching);
        if (!programAddress(busAddress, kind, address, button))
            break;
        first->setValue(address + 1);
    }
    line.running = false;
    showChosenDevice(line);
    first->setValue(address);
    button->setChecked(false);
    // "Written" of the last address stays until the user acts; only a run that wrote every
    // address gets past the last.
    if (address > lastAddress)
        holdRunStatus();
}

bool TChengeAddresDeviceForm::programAddress(uint8_t busAddress, LineDevice kind, int address, QPushButton *button)
{
    const uint8_t x = ServiceFrames::autoIncrementByte(kind, address);
    const uint32_t timeout = uint32_t(std::max(AutoIncProgramWaitAns, 0)) * 1000u;
    while (button->isChecked()) {
        UsbCan.Log.clear();
        const int code = UsbCan.Send(ServiceFrames::autoIncrement(busAddress, x));
        if (code != 0) {
            ShowMessageDialog(
                QStringLiteral("Новый адрес возможно не записан. Не удалось отправить команду, ошибка [%1]").arg(code),
                dkError, dbOK);
            return false;
        }
        // An answer without d0 tells nothing: the wait looks past it.
        const int found =
            CAction().WaitAnswer(ServiceFrames::AnswerMark, -1, busAddress, ServiceFrames::AutoIncrementKind, -1, -1,
                                 -1, -1, -1, -1, -1, -1, timeout, 1);
        const TPaket *answer = found > 0 ? &UsbCan.Log[found - 1] : nullptr;
        // Bytes an answer did not carry say nothing.
        if (answer && answer->Len >= 8 && answer->Data[7] == ServiceFrames::CrowdedLine) {
            ShowMessageDialog(QStringLiteral("На линии(ДПЛС) находится более чем одно устройство"), dkError, dbOK);
            return false;
        }
        if (answer && answer->Data[0] == x) {
            SetStatusText(1, QStringLiteral("Адрес №%1 записан").arg(address));
            // Seen for the second the run sleeps without painting.
            statusPanels_[1]->repaint();
            WaitClock::current().sleep(SecondMs);
            QApplication::beep();
            return true;
        }
        SetStatusText(1, QStringLiteral("Адрес №%1 записать не удалось, повторная попытка...").arg(address));
        pause();
    }
    return false;
}

void TChengeAddresDeviceForm::cbAutoIncAddrDetClick()
{
    autoIncrementToggled(LineDevice::Detector);
}

void TChengeAddresDeviceForm::cbAutoIncAddrModClick()
{
    autoIncrementToggled(LineDevice::Module);
}

void TChengeAddresDeviceForm::autoIncrementToggled(LineDevice kind)
{
    const LineGroup &line = group(kind);
    // At most one box is ticked. Unticking the other runs its handler, which leaves this one be.
    if (line.autoIncrement->isChecked())
        otherGroup(kind).autoIncrement->setChecked(false);
    line.button->setChecked(false);
    if (!line.autoIncrement->isChecked()) {
        line.oldText->setText(QStringLiteral("Старый"));
        line.newText->setText(QStringLiteral("Новый"));
        return;
    }
    if (!ServiceFrames::allowsAutoIncrement(FDeviceName, FVerMajor, FVerMinor, FVerBuild)) {
        ShowMessageDialog(QStringLiteral("Версия прошивки прибора должна быть не меньше чем 3.0.11"), dkInformation,
                          dbOK);
        line.autoIncrement->setChecked(false);
        return;
    }
    line.oldText->setText(QStringLiteral("Начальный"));
    line.newText->setText(QStringLiteral("Конечный"));
}
