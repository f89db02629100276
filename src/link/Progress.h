#pragma once

#include <QString>

// Status texts of the bus work in the progress window (modes of TLoadingForm::ShowStatus).
// Pending events run inside, so other handlers and timers may act between two steps.
namespace Progress {

void show(const QString &text, int mode);

// "Не могу соединиться с прибором, ответ библиотеки ... = " followed by the code.
QString connectFailure(int code);

} // namespace Progress
