/*
 * Opens the event-log reader dialog that matches a panel model, comparing the whole model name
 * with the two names ServiceFrames gives, and passes it the panel's bus address.
 */
#include "service/EventLogReaders.h"

#include "service/ArchiveASPT.h"
#include "service/ArchiveASPT_A.h"
#include "service/ServiceFrames.h"

#include <memory>

namespace {

template <class Reader> void openReader(QWidget *owner, const QString &addrHex)
{
    // The unique_ptr frees the dialog once exec returns, and also when it throws.
    const auto reader = std::make_unique<Reader>(owner);
    reader->FAddrHex = addrHex;
    reader->exec();
}

} // namespace

bool HasEventLogReader(const QString &modelName)
{
    return modelName == ServiceFrames::TornelASPT || modelName == ServiceFrames::TornelASPTA;
}

void OpenEventLogReader(QWidget *owner, const QString &modelName, const QString &addrHex)
{
    if (modelName == ServiceFrames::TornelASPT)
        openReader<TArchiveASPTForm>(owner, addrHex);
    else if (modelName == ServiceFrames::TornelASPTA)
        openReader<TArchiveASPT_AForm>(owner, addrHex);
}
