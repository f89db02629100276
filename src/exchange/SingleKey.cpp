#include "app/MessageDialog.h"
#include "catalogue/Action.h"
#include "catalogue/RecordTreeView.h"
#include "editor/KeyClashes.h"
#include "editor/MainForm.h"
#include "editor/TablePages.h"
#include "exchange/ConfigFrames.h"
#include "exchange/KeyNumber.h"
#include "exchange/KeyReplies.h"
#include "exchange/TargetAddress.h"
#include "link/Progress.h"
#include "link/UsbCan.h"

#include <QPointer>

namespace {

const QString KeyTableName = QStringLiteral("Таблица ключей");
// Both buttons' names, "btnKeySave" and "btnKeyLoad", are this long before the page number.
constexpr int ButtonPrefixLength = 10;
// How long each wait for one of the key's replies lasts.
constexpr uint32_t ReplyTimeoutMs = 1000;

constexpr int16_t KeyReply = 0;
constexpr int16_t CodeReply = 1;

// What a key command works on: the sender's page's key list and its selected key.
struct KeyCommand {
    RecordTreeView *tree = nullptr;
    TreeNode *key = nullptr;
    uint8_t busAddress = 0;
    int32_t number = 0;
};

// The key list of the sender's page, none when the page has none.
RecordTreeView *keyListOf(const TMainForm &form, const QObject *sender)
{
    return pageControl<RecordTreeView>(form, QStringLiteral("tvKey"), sender->objectName().mid(ButtonPrefixLength));
}

// Checks what a key command needs, telling the user what is missing: a shown device at an
// address of one device, a selected key and a number for it in the frames.
std::optional<KeyCommand> keyCommand(const TMainForm &form, const QObject *sender)
{
    KeyCommand command;
    command.tree = keyListOf(form, sender);
    if (!command.tree)
        return std::nullopt;
    const TreeNode *device = WholeShownDevice(form);
    if (!device) {
        ShowMessageDialog(form.NoShownDeviceText(), dkInformation, dbOK);
        return std::nullopt;
    }
    command.key = command.tree->Selected();
    const CKey *key = command.key ? command.key->record<CKey>() : nullptr;
    if (!key) {
        ShowMessageDialog(QStringLiteral("Не выбран ключ"), dkWarning, dbOK);
        return std::nullopt;
    }
    const std::optional<uint8_t> busAddress = TargetBusAddress(form.CurrentDeviceAddress);
    if (!busAddress)
        return std::nullopt;
    command.busAddress = *busAddress;
    const std::optional<int32_t> number = KeyNumber::ofKey(*key);
    if (!number) {
        ShowMessageDialog(QStringLiteral("У ключа «%1» нет номера от 0 до 65535 после «№».").arg(key->name), dkWarning,
                          dbOK);
        return std::nullopt;
    }
    command.number = *number;
    return command;
}

// Opens the link unless it is open; a failure is shown as every command shows it.
bool connectLink()
{
    return UsbCan.Connected || Progress::connectLink() == 0;
}

} // namespace

bool CAction::ReadKeyFromAnswer(TreeNode *keyNode, uint8_t busAddress, int32_t keyNumber)
{
    const auto reply = [&](int16_t part) {
        return WaitAnswer(ConfigFrames::ReplyMark, part, busAddress, ConfigFrames::KeyTableKind,
                          int16_t(keyNumber & 0xFF), int16_t(keyNumber >> 8 & 0xFF), -1, -1, -1, -1, -1, -1,
                          ReplyTimeoutMs);
    };
    // Each wait looks at the whole log: either reply may come during the other's wait.
    int first = reply(KeyReply);
    int second = reply(CodeReply);
    if (!first)
        first = reply(KeyReply);
    if (!second)
        second = reply(CodeReply);
    CKey *key = keyNode->record<CKey>();
    if (!first || !second || !key) {
        ShowMessageDialog(QStringLiteral("Ответ от прибора по данному ключу, не получен!"), dkWarning, dbOK);
        return false;
    }
    TreeNode *device = MainForm ? MainForm->CurrentDevice : nullptr;
    const TreeNode *table = device ? FindNodeBelow(device, KeyTableName) : nullptr;
    *key = KeyReplies::decode(table, *key, UsbCan.Log[first - 1], UsbCan.Log[second - 1]);
    return true;
}

void TMainForm::btnKeyLoadClick(QObject *sender)
{
    // A key number still being typed names the key asked for.
    CommitOpenEditor();
    std::optional<KeyCommand> command = keyCommand(*this, sender);
    if (!command)
        return;
    if (!UsbCan.Connected) {
        // Connecting lets events run: a command meanwhile may have changed or freed the page,
        // so the key is taken again from what it shows now.
        const QPointer<QObject> button(sender);
        if (!connectLink() || !button || !(command = keyCommand(*this, sender)))
            return;
    }
    if (UsbCan.Send(ConfigFrames::keyRequest(command->busAddress, command->number)) != 0)
        return;
    // The replies wait in the adapter until the wait drains them: only they come after this.
    UsbCan.Log.clear();
    if (CAction().ReadKeyFromAnswer(command->key, command->busAddress, command->number))
        tvKeyChange(command->tree);
}

void TMainForm::btnKeySaveClick(QObject *sender)
{
    // What is still being typed goes into the key before its frames are made.
    CommitOpenEditor();
    const std::optional<KeyCommand> command = keyCommand(*this, sender);
    if (!command)
        return;
    // Another key of its number would be replaced in the device by this one.
    for (const KeyClashes::Clash &clash : KeyClashes::Of(command->tree))
        if (clash.keys.contains(command->key)) {
            ShowMessageDialog(KeyClashes::Problem({clash}) + QStringLiteral("\nВ прибор ничего не записано."),
                              dkWarning, dbOK);
            return;
        }
    QStringList frames;
    if (const QString problem = CAction().KeyToPakets(command->key, command->busAddress, frames); !problem.isEmpty()) {
        ShowMessageDialog(problem, dkWarning, dbOK);
        return;
    }
    frames << ConfigFrames::endOfWrite(command->busAddress);
    if (ShowMessageDialog(QStringLiteral("Подтвердите, что хотите загрузить ключ в прибор"), dkConfirmation,
                          dbOK | dbCancel) != drOK)
        return;
    if (!connectLink())
        return;
    // Events run between the frames: a command meanwhile (a Read) may have freed the page and
    // its button with it.
    const QPointer<QObject> button(sender);
    if (CAction().SendPakets(frames) && button)
        btnKeyLoadClick(sender);
}
