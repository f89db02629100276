#include "catalogue/ConfigForm.h"
#include "editor/MainForm.h"

// View > "Конфигурация...": the catalogue window, not modal.
void TMainForm::N23Click()
{
    if (ConfigForm)
        ConfigForm->ShowBesideMainWindow();
}
