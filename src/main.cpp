#include "app/LoadingForm.h"
#include "app/Pictures.h"
#include "catalogue/ConfigForm.h"
#include "editor/MainForm.h"
#include "link/ShowPaketsForm.h"
#include "platform/ExceptionGuard.h"
#include "platform/Tahoma.h"
#include "platform/ToolkitTexts.h"

// The program takes no arguments; its working directory is the home of the catalogue.
int main(int argc, char **argv)
{
    GuardedApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("ТОРНЕЛ-программатор"));
    application.setWindowIcon(Pictures::programIcon());
    Tahoma::load();
    ToolkitTexts::install();
    ExceptionGuard::run([] {
        // The windows live for the whole run, created in this order; the main window loads
        // the adapter library and the settings while it is created.
        TMainForm mainForm;
        TConfigForm configForm(&mainForm);
        TLoadingForm loadingForm(&mainForm);
        LoadingForm = &loadingForm;
        TShowPaketsForm showPaketsForm(&mainForm);
        ShowPaketsForm = &showPaketsForm;
        mainForm.show();
        QApplication::exec();
        ShowPaketsForm = nullptr;
        LoadingForm = nullptr;
    });
    return 0;
}
