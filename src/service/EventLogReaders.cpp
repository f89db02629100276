#include "service/EventLogReaders.h"

#include "service/ArchiveASPT.h"
#include "service/ArchiveASPT_A.h"

#include <memory>

namespace {

const QString AsptModel = QStringLiteral("Торнел-АСПТ");
const QString AsptAModel = QStringLiteral("Торнел-АСПТ-А");

template <class Reader> void openReader(QWidget *owner, const QString &addrHex)
{
    const auto reader = std::make_unique<Reader>(owner);
    reader->FAddrHex = addrHex;
    reader->exec();
}

} // namespace

bool HasEventLogReader(const QString &modelName)
{
    return modelName == AsptModel || modelName == AsptAModel;
}

void OpenEventLogReader(QWidget *owner, const QString &modelName, const QString &addrHex)
{
    if (modelName == AsptModel)
        openReader<TArchiveASPTForm>(owner, addrHex);
    else if (modelName == AsptAModel)
        openReader<TArchiveASPT_AForm>(owner, addrHex);
}
