#pragma once

#include <QString>

class QWidget;

// The event-log readers of the fire-extinguishing panels, as the service window opens them.

// Whether the panel model (its catalogue name, compared whole) has an event-log reader.
bool HasEventLogReader(const QString &modelName);

// Opens the model's reader for the panel at bus address `addrHex` (two upper-case hexadecimal
// digits) modally over `owner` and frees it when it closes; nothing for a model without one.
void OpenEventLogReader(QWidget *owner, const QString &modelName, const QString &addrHex);
