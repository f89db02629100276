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

// Writes the document of the shown configuration and opens it; the reason when that fails.
QString exportShown(const TMainForm &form)
{
    try {
        const WordExport::Document document = WordExport::ShownConfiguration(form);
        const CDevice *device = form.CurrentDevice->record<CDevice>();
        const QString path =
            WordExport::SaveDocument(device ? device->name : form.CurrentDevice->text, WordExport::Docx(document));
        if (!WordExport::OpenDocument(path))
            return QStringLiteral("Документ %1 записан, но открыть его нечем: нет программы для документов Word.")
                .arg(QDir::toNativeSeparators(path));
        return QString();
    } catch (const PlatformError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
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
    const QString failure = WholeShownDevice(*this) ? exportShown(*this) : NoShownDeviceText();
    // The export is over either way: the status says no more that it runs.
    SetStatusText(QString());
    setEnabled(true);
    if (!failure.isEmpty())
        ShowMessageDialog(Failed + failure, dkError, dbOK);
}
