#include "app/MessageDialog.h"
#include "catalogue/Action.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/SelectDeviceForm.h"
#include "editor/MainForm.h"
#include "editor/TablePages.h"
#include "exchange/ShownKeys.h"
#include "exchange/TargetAddress.h"
#include "exchange/WriteFrames.h"

namespace {

// The entries of the password pages, by table name.
QList<std::pair<QString, std::shared_ptr<CPass>>> shownPasswords(const TMainForm &form, const TreeNode *device)
{
    QList<std::pair<QString, std::shared_ptr<CPass>>> entries;
    for (const TablePage &page : TablePages(device, form.PageNumbers)) {
        if (page.record->type != QLatin1String("pass"))
            continue;
        const auto *list = pageControl<RecordTreeView>(form, QStringLiteral("tvPass"), page.number);
        for (int i = 0; list && i < list->Items()->topCount(); ++i)
            if (std::shared_ptr<CPass> entry = list->Items()->top(i)->recordPtr<CPass>())
                entries.append({page.record->name, entry});
    }
    return entries;
}

} // namespace

void TMainForm::actWriteExecute()
{
    CommitOpenEditor();
    if (!WholeShownDevice(*this)) {
        ShowMessageDialog(NoShownDeviceText(), dkInformation, dbOK);
        return;
    }
    {
        TSelectDeviceForm selection(this, false);
        selection.AddDevice(CurrentDevice);
        if (selection.exec() != drOK)
            return;
    }
    // Timers ran while the window was open: a catalogue reload may have taken the device.
    TreeNode *device = WholeShownDevice(*this);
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
    // keeps the passwords, which no device holds.
    BufferShownKeys(*this);
    const auto passwords = shownPasswords(*this, device);
    // Events run between the frames: a command meanwhile may have built pages of its own (New,
    // Open, a Read), and then there is nothing left to read back into. A catalogue reload takes
    // the shown device up again from a new node.
    const QList<int32_t> pages = PageNumbers;
    if (!CAction().SendPakets(list.frames))
        return;
    device = WholeShownDevice(*this);
    if (!device || PageNumbers != pages)
        return;
    passwordsForReadBack_ = passwords;
    RequestConfiguration(device);
}
