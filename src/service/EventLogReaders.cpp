#include "service/EventLogReaders.h"

// No panel model has a reader yet: the service window keeps its event-log button disabled.
bool HasEventLogReader(const QString &)
{
    return false;
}

void OpenEventLogReader(QWidget *, const QString &, const QString &)
{
}
