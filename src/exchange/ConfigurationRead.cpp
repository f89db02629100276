#include "app/LoadingForm.h"
#include "app/MessageDialog.h"
#include "app/Settings.h"
#include "catalogue/Action.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/ResetWatch.h"
#include "catalogue/SelectDeviceForm.h"
#include "editor/MainForm.h"
#include "editor/TablePages.h"
#include "exchange/ConfigFrames.h"
#include "exchange/KeyNumber.h"
#include "exchange/ReadBack.h"
#include "exchange/ShownKeys.h"
#include "exchange/ValuesNotRead.h"
#include "link/Progress.h"
#include "link/UsbCan.h"
#include "platform/SpinEdit.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTabWidget>
#include <QThread>

namespace {

// How long a read waits for the device's first reply before it collects whatever comes.
constexpr uint32_t FirstReplyTimeoutMs = 20000;

TreeNode *firstDeviceOfType(const TreeNodes &catalogue, int32_t deviceType)
{
    for (int i = 0; i < catalogue.topCount(); ++i)
        if (const CDevice *device = catalogue.top(i)->record<CDevice>(); device && device->device_id == deviceType)
            return catalogue.top(i);
    return nullptr;
}

void copyKeyList(const TreeNodes &from, TreeNodes &to)
{
    to.beginUpdate();
    to.clear();
    for (int i = 0; i < from.topCount(); ++i)
        to.addChild(nullptr, from.top(i)->text, from.top(i)->data);
    to.endUpdate();
}

} // namespace

void BufferShownKeys(TMainForm &form)
{
    for (int32_t page : std::as_const(form.PageNumbers))
        if (auto *keys = pageControl<RecordTreeView>(form, QStringLiteral("tvKey"), page))
            copyKeyList(*keys->Items(), *form.KeyBuffer->Items());
}

void TMainForm::actReadExecute()
{
    CommitOpenEditor();
    // A read still collecting would tick on through this one's steps and windows.
    Timer1->setInterval(0);
    endReadBack();
    const QString catalogue = TConfigForm::CatalogueFileName();
    ConfigForm->LoadXmlToTree(catalogue, ConfigForm->tvConfig);
    Progress::show(QStringLiteral("Соединяемся..."), smKeepOpen);
    int code = UsbCan.Connect();
    if (code == 0) {
        TSelectDeviceForm selection(this, true);
        Progress::show(QStringLiteral("Соединение прошло успешно"), smCloseNow);
        UsbCan.Log.clear();
        ConfigForm->SaveDeviceAddresses();
        ConfigForm->LoadXmlToTree(catalogue, ConfigForm->tvConfig);
        if (selection.exec() != drOK) {
            UsbCan.Disconnect();
            Timer1->setInterval(0);
            // The search stored the address of every device it found in its catalogue record,
            // the record of the pages that stand among them.
            KeepCurrentDeviceAddress();
            return;
        }
        // The key list to ask for is the shown key page's; without one the last list stays.
        BufferShownKeys(*this);
        const std::shared_ptr<CDevice> chosen = selection.SelectedDevice();
        TreeNode *device = chosen ? firstDeviceOfType(*ConfigForm->tvConfig->Items(), chosen->device_id) : nullptr;
        if (!device) {
            // devices.xml changed while the window was open: the chosen type is gone.
            UsbCan.Disconnect();
            KeepCurrentDeviceAddress();
            ShowMessageDialog(QStringLiteral("Выбранного прибора больше нет в файле параметров devices.xml."),
                              dkWarning, dbOK);
            return;
        }
        device->record<CDevice>()->device_addr = selection.CSpinEdit_addrDev->value();
        code = RequestConfiguration(device);
    }
    if (code != 0) {
        Progress::show(Progress::connectFailure(code), smCloseDelayed);
        UsbCan.Disconnect();
        Timer1->setInterval(0);
    }
}

int TMainForm::RequestConfiguration(TreeNode *device)
{
    return requestConfiguration(device, false);
}

void TMainForm::endReadBack()
{
    readingBack_ = false;
    PageControl->setEnabled(true);
}

int TMainForm::requestConfiguration(TreeNode *device, bool readBack)
{
    endReadBack();
    if (readBack) {
        // The pages stay, with their device, until the device has answered: a read-back that
        // gets no answer leaves them as they were written. Meanwhile nobody edits or sends them.
        readingBack_ = true;
        PageControl->setEnabled(false);
    } else {
        CurrentDevice = nullptr;
        FreePages();
    }
    SelColumn = -1;
    SelRow = -1;
    const uint8_t busAddress = ConfigFrames::busAddress(*device->record<CDevice>());
    // The statuses let events run: a command meanwhile that reloads the catalogue (New, Open,
    // another Read) frees the device's node, and what it began is its own to finish.
    const ResetWatch catalogueReload(ConfigForm->tvConfig->Items());
    // The log is cleared once, before the requests: replies drained from here on all count.
    Progress::show(QStringLiteral("Запрос конфигурации прибора..."), smKeepOpen);
    if (catalogueReload.happened()) {
        endReadBack();
        return 0;
    }
    UsbCan.Log.clear();
    lostBeforeRead_ = UsbCan.FramesLost();

    QList<int32_t> keyNumbers;
    const TreeNodes &keyList = *KeyBuffer->Items();
    for (int i = 0; i < keyList.topCount(); ++i)
        keyNumbers.append(KeyNumber::fromText(keyList.top(i)->text));
    int code = 0;
    for (const QString &request : ConfigFrames::readRequests(busAddress, keyNumbers)) {
        code = UsbCan.Send(request);
        QThread::msleep(ulong(std::max(Usb_TimerSleep, 0)));
    }

    if (code == 0) {
        Progress::show(QStringLiteral("Запрос конфигурации выполнен, ожидается ответ от прибора"), smKeepOpen);
        CAction().WaitAnswer(ConfigFrames::ReplyMark, -1, busAddress, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             FirstReplyTimeoutMs);
    } else {
        Progress::show(QStringLiteral("Не могу соединиться с прибором"), smKeepOpen);
    }
    if (catalogueReload.happened()) {
        endReadBack();
        return 0;
    }
    CurrentDevice = device;
    // The device node lives as long as the catalogue's nodes: a reload (New, Open, the service
    // window's search) while the read collects ends the read, which must not go on to decode
    // for whatever device the reloading command shows next.
    QObject::disconnect(readCatalogueReset_);
    readCatalogueReset_ = connect(ConfigForm->tvConfig->Items(), &TreeNodes::aboutToReset, this, [this] {
        QObject::disconnect(readCatalogueReset_);
        Timer1->setInterval(0);
        endReadBack();
    });
    UsbCan.TotalPaket = Usb_TotalPaket;
    // An interval of 0 would never tick, and the read would never end.
    Timer1->setInterval(std::max(Usb_TimerSleep, 1));
    return code;
}

void TMainForm::Timer1Timer()
{
    Timer1->setEnabled(false);
    // Whatever the tick meets, the timer comes back (quiet once its interval is 0).
    const auto enableAgain = qScopeGuard([this] { Timer1->setEnabled(true); });
    // A slice per tick: on a flooded bus the read still ends after its ticks.
    UsbCan.ReceiveSlice(UsbCan.Log);
    Progress::show(QStringLiteral("Получено пакетов №%1").arg(UsbCan.Log.size()), smKeepOpen);
    if (--UsbCan.TotalPaket > 0)
        return;
    Progress::show(QStringLiteral("Всего загруженно пакетов = %1").arg(UsbCan.Log.size()), smCloseDelayed);
    // Both statuses let events run: a command meanwhile may have ended this read (a catalogue
    // reload, after which New or Open may show a device of their own) or begun another, which
    // now owns the timer and the log.
    if (Timer1->interval() == 0 || UsbCan.TotalPaket > 0)
        return;

    Timer1->setInterval(0);
    QObject::disconnect(readCatalogueReset_);
    const bool readBack = readingBack_;
    endReadBack();
    TreeNode *device = CurrentDevice;
    if (!device)
        return;
    // The address read: its record took it before the requests went.
    const int32_t address = device->record<CDevice>()->device_addr;
    if (readBack && !ReadBack::DeviceAnswered(DeviceAddress::busAddress(address))) {
        // The frames went, but nothing tells that a device took them: what the pages show is
        // what was sent, and it stays.
        const QString failure = QStringLiteral("Конфигурация отправлена на адрес %1, но прибор не ответил на "
                                               "контрольное чтение: запись не подтверждена")
                                    .arg(address);
        Progress::show(failure, smCloseDelayed);
        ShowMessageDialog(failure + QStringLiteral(".\nНа страницах осталась отправленная конфигурация; "
                                                   "проверьте связь с прибором и считайте его."),
                          dkWarning, dbOK);
        return;
    }
    // The pages a read-back replaces hold what no device does, the names of keys no longer on
    // them (which the read-back asked for again) among it.
    const ReadBack::ProgramOnlyValues kept =
        readBack ? ReadBack::ProgramOnlyValues::Of(
                       *this, device, ReadBack::KeysHeld(*this, device, address).value_or(QList<DeviceKey>()))
                 : ReadBack::ProgramOnlyValues();
    TreeNodes readTree;
    QStringList problems;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        problems = TConfigForm::BuildReadTree(&readTree, device, KeyBuffer->Items());
    }
    kept.AddTo(readTree);
    // Save stays off until every page is built.
    actSaveFile->setEnabled(false);
    BuildPages(device, readTree.firstTop(), true);
    kept.NameKeys(*this, device);
    NotePagesUnchanged();
    ReadBack::NoteKeysHeld(*this, device, address);
    actSaveFile->setEnabled(true);
    if (!problems.isEmpty())
        ShowMessageDialog(QStringLiteral("Ошибки в файле параметров devices.xml; значения, которых они касаются, "
                                         "не считаны:\n") +
                              problems.join(QLatin1Char('\n')),
                          dkError, dbOK);
    tellValuesNotRead(device);
}

void TMainForm::tellValuesNotRead(const TreeNode *device)
{
    // A read that ends while replies are still missing ends all the same, after its ticks: what
    // did not come is told, never passed over.
    const QList<TableNotRead> tables = ValuesNotRead(*this, device);
    int values = 0;
    QStringList names;
    for (const TableNotRead &table : tables) {
        values += table.values;
        names << QStringLiteral("%1 - %2").arg(table.quoted).arg(table.values);
    }
    if (values == 0)
        return;
    SetStatusText(QStringLiteral("Не считано значений: %1").arg(values));
    QString text = QStringLiteral("Из прибора считаны не все значения: не считано %1 (%2). На страницах вместо них "
                                  "значения по умолчанию, отмеченные как не считанные.")
                       .arg(values)
                       .arg(names.join(QStringLiteral(", ")));
    if (const uint64_t lost = UsbCan.FramesLost() - lostBeforeRead_)
        text += QStringLiteral("\nЛиния CAN перегружена: адаптер не успел передать программе кадров - %1.").arg(lost);
    ShowMessageDialog(text + QStringLiteral("\nПроверьте связь с прибором и считайте конфигурацию ещё раз."), dkWarning,
                      dbOK);
}
