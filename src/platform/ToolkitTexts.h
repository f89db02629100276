#pragma once

// The toolkit's own texts (file dialogs, standard buttons, context menus) in the program's
// language, from Qt's translations (Debian's qt6-translations-l10n). Where they are missing the
// toolkit speaks English, as before.
namespace ToolkitTexts {

// Installs them, once per run, after the application object exists; true when installed.
bool install();

} // namespace ToolkitTexts
