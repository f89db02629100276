// Whether the pages hold changes since they were built or sent: told by what Save would write
// of them, which holds every value, key and password the pages show.

#include "editor/DevFile.h"
#include "editor/MainForm.h"
#include "editor/TablePages.h"

namespace {

// The pages of the shown device as Save writes them, but for the device's address: where the
// device is changes nothing of its configuration. None while no whole device is shown.
QByteArray shownPages(const TMainForm &form)
{
    const TreeNode *device = WholeShownDevice(form);
    if (!device)
        return {};
    QByteArray content = DevFile::Content(form, device);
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
    return WholeShownDevice(*this) && shownPages(*this) != unchangedPages_;
}
