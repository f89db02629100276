#include "app/MessageDialog.h"
#include "catalogue/Action.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/SelectDeviceForm.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "editor/TablePages.h"
#include "exchange/ColumnFrame.h"
#include "exchange/ReadBack.h"
#include "exchange/ShownKeys.h"
#include "exchange/TargetAddress.h"
#include "exchange/WriteFrames.h"

namespace {

QString quoted(const QString &name)
{
    return QStringLiteral("«") + name + QStringLiteral("»");
}

// The tables with a cell marked not read whose value the write sends: the device's own value
// of it was never seen, and the catalogue's default would go over it.
QStringList tablesNotRead(const TMainForm &form, const TreeNode *device)
{
    QStringList tables;
    for (const TablePage &page : TablePages(device, form.PageNumbers)) {
        const auto *grid = page.record->type == QLatin1String("table")
                               ? pageControl<ParameterGrid>(form, QStringLiteral("lvQ"), page.number)
                               : nullptr;
        if (!grid)
            continue;
        const ColumnFrame::Encoder encoder(page.table);
        bool notRead = false;
        for (int row = 0; row < grid->RowCount() && !notRead; ++row)
            for (int column = 1; column <= grid->ColumnCount() && !notRead; ++column)
                notRead = grid->IsNotRead(row, column) && encoder.Carries(row);
        if (notRead)
            tables << quoted(page.record->name);
    }
    return tables;
}

// The keys the device held at its last read that are no longer on the pages. The frames cannot
// delete a key: the device keeps them.
QList<DeviceKey> keysLeftOnDevice(const TMainForm &form, const TreeNode *device)
{
    const QList<DeviceKey> shown = ReadBack::ShownKeys(form, device);
    QList<DeviceKey> left;
    for (const DeviceKey &held : ReadBack::KeysHeld(form, device))
        if (std::none_of(shown.begin(), shown.end(), [&held](const DeviceKey &key) { return key.number == held.number; }))
            left.append(held);
    return left;
}

// Only Yes goes on: No and the close box send nothing.
bool confirmed(const QString &question)
{
    return ShowMessageDialog(question, dkConfirmation, dbYes | dbNo) == drYes;
}

// Asks before a write that would not do what the pages show: defaults over values never read,
// keys removed from the page that stay in the device. False when the user declines.
bool confirmWhatTheWriteCannotShow(const TMainForm &form, const TreeNode *device)
{
    const QStringList notRead = tablesNotRead(form, device);
    if (!notRead.isEmpty() &&
        !confirmed((notRead.size() == 1 ? QStringLiteral("В таблице ") : QStringLiteral("В таблицах ")) +
                   notRead.join(QStringLiteral(", ")) +
                   QStringLiteral(" есть значения, не считанные из прибора: вместо них в прибор будут записаны "
                                  "значения по умолчанию.\nЗаписать значения по умолчанию?")))
        return false;
    QStringList removed;
    for (const DeviceKey &key : keysLeftOnDevice(form, device))
        removed << quoted(key.name);
    if (removed.isEmpty())
        return true;
    const bool one = removed.size() == 1;
    return confirmed((one ? QStringLiteral("Из таблицы ключей удалён ключ ")
                          : QStringLiteral("Из таблицы ключей удалены ключи ")) +
                     removed.join(QStringLiteral(", ")) +
                     (one ? QStringLiteral(", но в приборе он останется: запись конфигурации ключи из прибора не "
                                           "удаляет, и после записи он снова появится в таблице.")
                          : QStringLiteral(", но в приборе они останутся: запись конфигурации ключи из прибора не "
                                           "удаляет, и после записи они снова появятся в таблице.")) +
                     QStringLiteral("\nЗаписать конфигурацию?"));
}

} // namespace

void TMainForm::actWriteExecute()
{
    CommitOpenEditor();
    TreeNode *device = WholeShownDevice(*this);
    if (!device) {
        ShowMessageDialog(NoShownDeviceText(), dkInformation, dbOK);
        return;
    }
    if (!confirmWhatTheWriteCannotShow(*this, device))
        return;
    {
        TSelectDeviceForm selection(this, false);
        selection.AddDevice(CurrentDevice);
        if (selection.exec() != drOK)
            return;
    }
    // Timers ran while the windows were open: a catalogue reload may have taken the device.
    device = WholeShownDevice(*this);
    if (!device) {
        ShowMessageDialog(NoShownDeviceText(), dkInformation, dbOK);
        return;
    }
    const std::optional<uint8_t> busAddress = TargetBusAddress(*device->record<CDevice>());
    if (!busAddress)
        return;
    const WriteFrames::List list = WriteFrames::build(*this, device, *busAddress);
    if (!list.problem.isEmpty()) {
        ShowMessageDialog(list.problem + QStringLiteral("\nВ прибор ничего не записано."), dkError, dbOK);
        return;
    }
    // The read-back asks for the keys on the page, also those added since the last read, and
    // for those the device held then, so that the page shows every key the device holds.
    BufferShownKeys(*this);
    for (const DeviceKey &key : keysLeftOnDevice(*this, device))
        KeyBuffer->Items()->addChild(nullptr, key.name);
    // Events run between the frames: a command meanwhile may have built pages of its own (New,
    // Open, a Read), and then there is nothing left to read back into. A catalogue reload takes
    // the shown device up again from a new node.
    const QList<int32_t> pages = PageNumbers;
    if (!CAction().SendPakets(list.frames))
        return;
    device = WholeShownDevice(*this);
    if (!device || PageNumbers != pages)
        return;
    requestConfiguration(device, true);
}
