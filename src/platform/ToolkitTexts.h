#pragma once

// The toolkit's own texts (file dialogs, standard buttons, context menus) in the program's
// language, whatever the machine's: Qt's translations (Debian's qt6-translations-l10n) with the
// few texts they lack, and the file dialogs' file types, sizes and dates in Russian. Numbers the
// program shows, reads and writes keep their own plain form. Without Qt's translations the
// toolkit speaks English, as before.
namespace ToolkitTexts {

// Installs them, once per run, after the application object exists and before the windows are
// made; true when Qt's translations were found.
bool install();

} // namespace ToolkitTexts
