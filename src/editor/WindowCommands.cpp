#include "app/AboutForm.h"
#include "app/SettingsForm.h"
#include "editor/MainForm.h"
#include "link/ShowPaketsForm.h"

// Help > "О программе...": the About window, modal, made for this one showing.
void TMainForm::actAboutExecute()
{
    TAboutForm about(this);
    about.exec();
}

// File > "Настройки...": the settings dialog, modal, made for this one showing.
void TMainForm::actSettingsExecute()
{
    TSettingsForm settings(this);
    settings.exec();
}

// The CAN monitor, not modal, just left of the main window when there is room for it there.
void TMainForm::actPaketsExecute()
{
    if (!ShowPaketsForm)
        return;
    ShowPaketsForm->show();
    ShowPaketsForm->raise();
    ShowPaketsForm->activateWindow();
    const int width = ShowPaketsForm->frameGeometry().width();
    ShowPaketsForm->move(x() > width ? x() - width : 0, y());
}
