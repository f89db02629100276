#include "app/MessageDialog.h"
#include "editor/MainForm.h"
#include "editor/TablePages.h"
#include "export/DocxWriter.h"
#include "export/ExportFile.h"
#include "export/ShownConfiguration.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QDir>

namespace {

const QString Exporting = QStringLiteral("Идёт экспорт в файл Microsoft Word");
const QString Failed = QStringLiteral("Ошибка при экспорте в файл Word.\n");

// What the user is told after the export; nothing when the document opened.
struct Outcome {
    QString text;
    TDialogKind kind = dkError;
};

// Writes the document of the shown configuration and opens it.
Outcome exportShown(const TMainForm &form)
{
    QString path;
    try {
        const WordExport::Document document = WordExport::ShownConfiguration(form);
        const CDevice *device = form.CurrentDevice->record<CDevice>();
        path = WordExport::SaveDocument(device ? device->name : form.CurrentDevice->text, WordExport::Docx(document));
    } catch (const PlatformError &error) {
        return {Failed + error.message()};
    } catch (const std::exception &error) {
        return {Failed + QString::fromLocal8Bit(error.what())};
    }
    // The document is whole on disk: only the viewing is left to the user. The path stands on
    // a line of its own, so nothing of the sentence reads as a part of it.
    if (!WordExport::OpenDocument(path))
        return {QStringLiteral("Документ записан в файл:\n%1\nПрограмма для открытия документов Word не найдена.")
                    .arg(QDir::toNativeSeparators(path)),
                dkInformation};
    return {};
}

} // namespace

void TMainForm::actExportWordExecute()
{
    if (!WholeShownDevice(*this)) {
        ShowMessageDialog(NoShownDeviceText(), dkInformation, dbOK);
        return;
    }
    SetStatusText(Exporting);
    setEnabled(false);
    // The status shows before the work starts.
    QCoreApplication::processEvents();
    // What ran meanwhile (a read starting, a catalogue reload) may have taken the device away.
    const Outcome outcome = WholeShownDevice(*this) ? exportShown(*this) : Outcome{Failed + NoShownDeviceText()};
    // The export is over either way: the status says no more that it runs.
    SetStatusText(QString());
    setEnabled(true);
    if (!outcome.text.isEmpty())
        ShowMessageDialog(outcome.text, outcome.kind, dbOK);
}
