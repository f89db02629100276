#pragma once

#include <QtGlobal>

// The bytes of this process's memory that are resident, as the system counts them (Linux).
namespace ResidentMemory {

qint64 bytes();

} // namespace ResidentMemory
