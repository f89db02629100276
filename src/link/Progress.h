#pragma once

#include "app/LoadingForm.h"

#include <QString>

// Status texts of the bus work in the progress window (modes of TLoadingForm::ShowStatus).
// Pending events run inside, so other handlers and timers may act between two steps.
namespace Progress {

void show(const QString &text, int mode);

// "Не могу соединиться с прибором, ответ библиотеки ... = " followed by the code.
QString connectFailure(int code);

// Opens the link as every command does: "Соединяемся...", then "Соединение прошло успешно" in
// `successMode`, or the library's failure. A failure that is not reported leaves
// "Соединяемся..." standing. The library's code, 0 when connected.
int connectLink(int successMode = smCloseNow, bool reportFailure = true);

} // namespace Progress
