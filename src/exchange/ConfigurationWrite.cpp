#include "app/MessageDialog.h"
#include "catalogue/Action.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/SelectDeviceForm.h"
#include "editor/MainForm.h"
#include "editor/TablePages.h"
#include "exchange/ReadBack.h"
#include "exchange/ShownKeys.h"
#include "exchange/TargetAddress.h"
#include "exchange/ValuesNotRead.h"
#include "exchange/WriteFrames.h"
#include "platform/SpinEdit.h"

#include <QScopeGuard>
#include <optional>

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
    for (const TableNotRead &table : ValuesNotRead(form, device))
        tables << table.quoted;
    return tables;
}

// The keys the last read of the address found there that are not on the pages: the frames
// cannot delete a key, the device keeps them. None when nothing is known of the device's keys.
std::optional<QList<DeviceKey>> keysLeftOnDevice(const TMainForm &form, const TreeNode *device, int32_t address)
{
    const std::optional<QList<DeviceKey>> held = ReadBack::KeysHeld(form, device, address);
    if (!held)
        return std::nullopt;
    const QList<DeviceKey> shown = ReadBack::ShownKeys(form, device);
    QList<DeviceKey> left;
    for (const DeviceKey &key : *held)
        if (std::none_of(shown.begin(), shown.end(), [&key](const DeviceKey &on) { return on.number == key.number; }))
            left.append(key);
    return left;
}

bool hasKeyPage(const TMainForm &form, const TreeNode *device)
{
    const QList<TablePage> pages = TablePages(device, form.PageNumbers);
    return std::any_of(pages.begin(), pages.end(),
                       [](const TablePage &page) { return page.record->type == QLatin1String("key"); });
}

// Only Yes goes on: No and the close box send nothing.
bool confirmed(const QString &question)
{
    return ShowMessageDialog(question, dkConfirmation, dbYes | dbNo) == drYes;
}

// Asks before a write to the device at the address that would not do what the pages show:
// defaults over values never read, keys not on the pages that stay in the device, known by
// name from the last read of the address, or not known at all. False when the user declines.
bool confirmWhatTheWriteCannotShow(const TMainForm &form, const TreeNode *device, int32_t address)
{
    const QStringList notRead = tablesNotRead(form, device);
    if (!notRead.isEmpty() &&
        !confirmed((notRead.size() == 1 ? QStringLiteral("В таблице ") : QStringLiteral("В таблицах ")) +
                   notRead.join(QStringLiteral(", ")) +
                   QStringLiteral(" есть значения, не считанные из прибора: вместо них в прибор с адресом %1 будут "
                                  "записаны значения по умолчанию.\nЗаписать значения по умолчанию?")
                       .arg(address)))
        return false;
    if (!hasKeyPage(form, device))
        return true;
    const std::optional<QList<DeviceKey>> left = keysLeftOnDevice(form, device, address);
    if (!left)
        // The device may hold any keys: a write cannot take them away, nor can the user see them.
        return confirmed(QStringLiteral("Ключи прибора с адресом %1 не считывались: ключи, которые в нём есть, а в "
                                        "таблице ключей нет, в приборе останутся, потому что запись конфигурации "
                                        "ключи из прибора не удаляет.\nЗаписать конфигурацию?")
                             .arg(address));
    if (left->isEmpty())
        return true;
    QStringList names;
    for (const DeviceKey &key : *left)
        names << quoted(key.name);
    const bool one = names.size() == 1;
    return confirmed(
        (one ? QStringLiteral("В приборе с адресом %1 есть ключ %2, которого нет в таблице ключей: запись конфигурации "
                              "ключи из прибора не удаляет, в приборе он останется и после записи снова появится в "
                              "таблице.")
             : QStringLiteral("В приборе с адресом %1 есть ключи %2, которых нет в таблице ключей: запись конфигурации "
                              "ключи из прибора не удаляет, в приборе они останутся и после записи снова появятся в "
                              "таблице."))
            .arg(address)
            .arg(names.join(QStringLiteral(", "))) +
        QStringLiteral("\nЗаписать конфигурацию?"));
}

// Whether the frames were built; when not, the user is told why nothing is sent.
bool writable(const WriteFrames::List &list)
{
    if (list.problem.isEmpty())
        return true;
    ShowMessageDialog(list.problem + QStringLiteral("\nВ прибор ничего не записано."), dkError, dbOK);
    return false;
}

bool writable(const TMainForm &form, const TreeNode *device)
{
    return writable(WriteFrames::build(form, device, 0));
}

} // namespace

void TMainForm::actWriteExecute()
{
    CommitOpenEditor();
    // Timers run while the windows are open: a catalogue reload may take the device, which is
    // taken again after each.
    const auto shownDevice = [this] {
        TreeNode *device = WholeShownDevice(*this);
        if (!device)
            ShowMessageDialog(NoShownDeviceText(), dkInformation, dbOK);
        return device;
    };
    TreeNode *device = shownDevice();
    if (!device)
        return;
    // What keeps the pages from being sent is told before the user is asked anything.
    if (!writable(*this, device))
        return;
    // The window offers the address the pages are of and stores the one chosen into the
    // device's record; the record keeps it only once the configuration went there.
    const auto keepAddress = qScopeGuard([this] { KeepCurrentDeviceAddress(); });
    KeepCurrentDeviceAddress();
    int32_t address = 0;
    {
        TSelectDeviceForm selection(this, false);
        selection.AddDevice(CurrentDevice);
        if (selection.exec() != drOK)
            return;
        address = selection.CSpinEdit_addrDev->value();
    }
    // The questions are about the device at the address chosen.
    const std::optional<uint8_t> busAddress = TargetBusAddress(address);
    if (!busAddress || !(device = shownDevice()) || !confirmWhatTheWriteCannotShow(*this, device, address))
        return;
    if (!(device = shownDevice()))
        return;
    const WriteFrames::List list = WriteFrames::build(*this, device, *busAddress);
    if (!writable(list))
        return;
    // The read-back asks for the keys on the page, also those added since the last read, and
    // for those the last read of the address found there, so that the page shows every key the
    // device is known to hold.
    BufferShownKeys(*this);
    for (const DeviceKey &key : keysLeftOnDevice(*this, device, address).value_or(QList<DeviceKey>()))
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
    // The pages hold what was sent, whatever the read-back finds.
    NotePagesUnchanged();
    SetCurrentDeviceAddress(address);
    requestConfiguration(device, true);
}
