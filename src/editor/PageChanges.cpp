// Whether the pages hold changes since they were built or sent: told by what Save would write
// of them, which holds every value, key and password the pages show.

#include "editor/DevFile.h"
#include "editor/MainForm.h"
#include "editor/TablePages.h"
#include "platform/Exceptions.h"

namespace {

// The pages of the shown device as Save writes them, but for the device's address: where the
// device is changes nothing of its configuration. None when there are no whole pages, or when
// they cannot be written (a catalogue item that is no number).
std::optional<QByteArray> shownPages(const TMainForm &form)
{
    const TreeNode *device = WholeShownDevice(form);
    if (!device)
        return std::nullopt;
    QByteArray content;
    try {
        content = DevFile::Content(form, device);
    } catch (const PlatformError &) {
        return std::nullopt;
    }
    const qsizetype element = content.indexOf("<Device ");
    if (element >= 0)
        content.remove(element, content.indexOf('\n', element) - element);
    return content;
}

} // namespace

void TMainForm::NotePagesUnchanged()
{
    unchangedPages_ = shownPages(*this);
}

bool TMainForm::PagesChanged() const
{
    if (!WholeShownDevice(*this))
        return false;
    // Pages that cannot be told apart from what they were count as changed: the user decides.
    const std::optional<QByteArray> now = shownPages(*this);
    return !now || !unchangedPages_ || *now != *unchangedPages_;
}
