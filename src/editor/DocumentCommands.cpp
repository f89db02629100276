#include "app/MessageDialog.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/FileEntryLimit.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/SelectDeviceForm.h"
#include "editor/DevFile.h"
#include "editor/MainForm.h"
#include "editor/TablePages.h"
#include "link/UsbCan.h"
#include "platform/Exceptions.h"
#include "platform/SpinEdit.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTabWidget>

namespace {

const QString DevFilter = QStringLiteral("Конфигурация прибора (*.DEV)");

QFileDialog *makeFileDialog(QWidget *owner, const QString &name, QFileDialog::AcceptMode mode)
{
    auto *dialog = new QFileDialog(owner);
    dialog->setObjectName(name);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setNameFilter(DevFilter);
    return dialog;
}

// Shows the dialog offering the file chosen last; the file chosen, none when cancelled.
std::optional<QString> chooseFile(QFileDialog *dialog)
{
    const QString last = dialog->property("lastFile").toString();
    if (!last.isEmpty())
        dialog->selectFile(last);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QString chosen = dialog->selectedFiles().value(0);
    dialog->setProperty("lastFile", chosen);
    return chosen;
}

// The catalogue device node that carries the record.
TreeNode *nodeOf(const TreeNodes &catalogue, const CDevice *record)
{
    for (int i = 0; i < catalogue.topCount(); ++i)
        if (catalogue.top(i)->record<CDevice>() == record)
            return catalogue.top(i);
    return nullptr;
}

// The first catalogue device of the file device's name and version.
TreeNode *catalogueDeviceOf(const TreeNodes &catalogue, const CDevice &fileDevice)
{
    for (int i = 0; i < catalogue.topCount(); ++i)
        if (const CDevice *device = catalogue.top(i)->record<CDevice>();
            device && device->name == fileDevice.name && device->version == fileDevice.version)
            return catalogue.top(i);
    return nullptr;
}

// What the read of a file left out: entries beyond their tables, flags beyond what an entry
// holds.
QStringList leftOutOfTheFile(const FileEntryLimit &limit)
{
    QStringList texts;
    for (const FileEntryLimit::LeftOut &lost : limit.leftOut()) {
        const QString entries = lost.passwords ? QStringLiteral("паролей") : QStringLiteral("ключей");
        if (lost.entries > 0)
            texts << QStringLiteral("Таблица «%1» вмещает не больше %2 %3: %3 из файла не загружено: %4.")
                         .arg(lost.table, QString::number(lost.limit), entries, QString::number(lost.entries));
        if (lost.flags > 0)
            texts << QStringLiteral("Таблица «%1»: отметок шлейфов сверх тех, что может хранить %2, из файла не "
                                    "загружено: %3.")
                         .arg(lost.table, lost.passwords ? QStringLiteral("пароль") : QStringLiteral("ключ"),
                              QString::number(lost.flags));
    }
    return texts;
}

// New and Open start from an empty window, the link closed: the pages a document replaces go
// before the user has chosen anything.
void closeShownDocument(TMainForm &form)
{
    form.CommitOpenEditor();
    UsbCan.Disconnect();
    form.FreePages();
    form.SelColumn = -1;
    form.SelRow = -1;
}

} // namespace

void TMainForm::setUpDocumentCommands()
{
    OpenDialog = makeFileDialog(this, QStringLiteral("OpenDialog"), QFileDialog::AcceptOpen);
    SaveDialog = makeFileDialog(this, QStringLiteral("SaveDialog"), QFileDialog::AcceptSave);
    SaveDialog->setOption(QFileDialog::DontConfirmOverwrite);
    BindCommand(actNewFile, [this] { actNewFileExecute(); });
    BindCommand(actOpenFile, [this] { actOpenFileExecute(); });
    // Nothing to save until a device is shown.
    BindCommand(
        actSaveFile, [this] { actSaveFileExecute(); }, false);
}

void TMainForm::actNewFileExecute()
{
    closeShownDocument(*this);
    ConfigForm->LoadXmlToTree(TConfigForm::CatalogueFileName(), ConfigForm->tvConfig);

    TSelectDeviceForm selection(this, false);
    const TreeNodes &catalogue = *ConfigForm->tvConfig->Items();
    for (int i = 0; i < catalogue.topCount(); ++i)
        selection.AddDevice(catalogue.top(i));
    if (selection.exec() != drOK)
        return;
    // The chosen entry's own device: two versions of one model share a type code.
    const std::shared_ptr<CDevice> chosen = selection.SelectedDevice();
    TreeNode *device = nodeOf(catalogue, chosen.get());
    if (!device)
        return;
    chosen->device_addr = selection.CSpinEdit_addrDev->value();
    CurrentDevice = device;
    // Save stays off until every page is built: a file without the pages a failure left out
    // would lose their tables.
    actSaveFile->setEnabled(false);
    BuildPages(device, nullptr, false);
    actSaveFile->setEnabled(true);
}

void TMainForm::actOpenFileExecute()
{
    closeShownDocument(*this);
    const std::optional<QString> file = chooseFile(OpenDialog);
    if (!file)
        return;

    ConfigForm->LoadXmlToTree(TConfigForm::CatalogueFileName(), ConfigForm->tvConfig);
    // The last file's records must not stand in for a file that could not be read.
    ConfigForm->tvConfigFile->Items()->clear();
    FileEntryLimit entryLimit(*ConfigForm->tvConfig->Items());
    try {
        if (!ConfigForm->LoadXmlToTree(*file, ConfigForm->tvConfigFile, entryLimit.filter()))
            return;
    } catch (const PlatformError &error) {
        ShowMessageDialog(QStringLiteral("Файл проекта не распознан.\n") + error.message(), dkError, dbOK);
        return;
    }
    TreeNode *fileDevice = ConfigForm->tvConfigFile->Items()->firstTop();
    const CDevice *fileRecord = fileDevice ? fileDevice->record<CDevice>() : nullptr;
    if (!fileRecord) {
        ShowMessageDialog(QStringLiteral("В файле %1 нет конфигурации прибора.").arg(QDir::toNativeSeparators(*file)),
                          dkWarning, dbOK);
        return;
    }
    TreeNode *device = catalogueDeviceOf(*ConfigForm->tvConfig->Items(), *fileRecord);
    if (!device) {
        ShowMessageDialog(QStringLiteral("Прибора «%1» версии «%2» нет в файле параметров devices.xml: "
                                         "конфигурацию из файла показать нельзя.")
                              .arg(fileRecord->name, fileRecord->version),
                          dkWarning, dbOK);
        return;
    }
    CurrentDevice = device;
    actSaveFile->setEnabled(false);
    try {
        BuildPages(device, fileDevice, true);
    } catch (const PlatformError &error) {
        ShowMessageDialog(QStringLiteral("Не удалось создать интерфейс для конфигурации прибора.\n") + error.message(),
                          dkError, dbOK);
        return;
    }
    actSaveFile->setEnabled(true);
    // What the pages do not show as the file holds it, in one message.
    const QStringList changes = leftOutOfTheFile(entryLimit) + DataChanges;
    if (!changes.isEmpty())
        ShowMessageDialog(changes.join(u'\n'), dkWarning, dbOK);
}

void TMainForm::actSaveFileExecute()
{
    CommitOpenEditor();
    if (!WholeShownDevice(*this)) {
        ShowMessageDialog(NoShownDeviceText(), dkInformation, dbOK);
        return;
    }
    const std::optional<QString> chosen = chooseFile(SaveDialog);
    if (!chosen)
        return;
    // A folder is no file name either: nothing is written beside it.
    if (QFileInfo(*chosen).fileName().trimmed().isEmpty() || QFileInfo(*chosen).isDir()) {
        ShowMessageDialog(QStringLiteral("Имя файла не указано"), dkInformation, dbOK);
        return;
    }
    const QString name = DevFile::WithDevExtension(*chosen);
    // Only Yes replaces a file; No and the close box keep it.
    if (QFileInfo::exists(name) && ShowMessageDialog(QStringLiteral("Заменить файл '") + name + QLatin1Char('\''),
                                                     dkConfirmation, dbYes | dbNo) != drYes)
        return;
    // Timers ran while the questions were open: a catalogue reload may have taken the device.
    TreeNode *device = WholeShownDevice(*this);
    if (!device) {
        ShowMessageDialog(NoShownDeviceText(), dkInformation, dbOK);
        return;
    }
    // The file is replaced whole or not at all: a failure leaves the old one as it was.
    const QString failure = writeWholeFile(name, DevFile::Content(*this, device));
    if (!failure.isEmpty())
        ShowMessageDialog(QStringLiteral("Не удалось записать файл '%1'.\n%2").arg(name, failure), dkError, dbOK);
}
