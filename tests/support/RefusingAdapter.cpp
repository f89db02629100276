/*
 * Loads the refusing adapter library from its folder and calls its exported control functions by
 * name; refuse does nothing when its entry cannot be resolved.
 */
#include "support/RefusingAdapter.h"

namespace {

const QString Folder = QStringLiteral(TORNEL_TESTS_DIR "/refusing-usbcan/DLL");

} // namespace

RefusingAdapter::RefusingAdapter() : ProgramFolder(Folder), library_(Folder + QStringLiteral("/libUsbCAN.so"))
{
    library_.load();
}

void RefusingAdapter::refuse(const QString &textId, const QString &dataPrefix, int times, int32_t code)
{
    using Refuse = void (*)(const char *, const char *, int32_t, int32_t);
    if (auto refuseFrames = reinterpret_cast<Refuse>(library_.resolve("RefusingUsbCan_Refuse")))
        refuseFrames(textId.toLatin1().constData(), dataPrefix.toLatin1().constData(), times, code);
}

int RefusingAdapter::refusedCount()
{
    using Count = int32_t (*)();
    auto count = reinterpret_cast<Count>(library_.resolve("RefusingUsbCan_RefusedCount"));
    // -1 tells an unresolved count function apart from zero refusals.
    return count ? count() : -1;
}
