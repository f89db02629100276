#include "app/LoadingForm.h"
#include "catalogue/Action.h"
#include "catalogue/RecordTreeView.h"
#include "editor/CardCode.h"
#include "editor/KeyPage.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "editor/TablePages.h"
#include "exchange/KeyNumber.h"
#include "link/KeyDll.h"
#include "link/Progress.h"
#include "link/UsbCan.h"
#include "platform/Numbers.h"
#include "platform/SpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

const QString KeyTypeParameter = QStringLiteral("Тип ключа");
const QString ReadError = QStringLiteral("Ошибка");
const QString ReadErrorSuffix = QStringLiteral(" при считывании ключа");

// What a handler of a key page's control works on: the page's key tree and number.
struct KeyPageOf {
    RecordTreeView *tree = nullptr;
    QString number;
};

KeyPageOf keyPage(const TMainForm &form, const QString &number)
{
    return {pageControl<RecordTreeView>(form, QStringLiteral("tvKey"), number), number};
}

// The page of a control named by its prefix and the page number.
KeyPageOf keyPageOf(const TMainForm &form, const QObject *sender, const QString &prefix)
{
    return keyPage(form, PageNumberOf(sender, prefix));
}

CKey *selectedKey(const KeyPageOf &page)
{
    TreeNode *node = page.tree ? page.tree->Selected() : nullptr;
    return node ? node->record<CKey>() : nullptr;
}

// The key's entry number in the table: its id with the master key there, one less without.
int tableNumber(const RecordTreeView *tree, const CKey &key)
{
    return KeyPage::MasterMark(tree) == 1 ? key.id : key.id - 1;
}

// "<number>" followed by a node's text from its first "." on.
QString renumbered(int number, const QString &text)
{
    return QString::number(number) + text.mid(qMax<qsizetype>(0, text.indexOf(u'.')));
}

void renumberKeys(RecordTreeView *tree)
{
    const int firstId = KeyPage::MasterMark(tree) == 1 ? 1 : 2;
    TreeNodes *nodes = tree->Items();
    for (int i = 0; i < nodes->topCount(); ++i) {
        TreeNode *node = nodes->top(i);
        if (CKey *key = node->record<CKey>())
            key->id = firstId + i;
        KeyPage::SetNodeText(tree, node, renumbered(i + 1, node->text));
    }
}

void renameKey(RecordTreeView *tree, CKey &key, const QString &name)
{
    key.name = name;
    KeyPage::SetNodeText(tree, tree->Selected(), QString::number(tableNumber(tree, key)) + QStringLiteral(". ") + name);
}

// The "Тип ключа" parameter of the shown device; its items are the key types.
TreeNode *keyTypeNode(const TMainForm &form)
{
    return form.CurrentDevice ? CAction().FindNodeBelow(form.CurrentDevice, KeyTypeParameter) : nullptr;
}

// The key types the list offers: the items of "Тип ключа", at most as many as the list has
// entries.
QList<const CItem *> keyTypes(const TMainForm &form, int listed)
{
    QList<const CItem *> types;
    const TreeNode *parameter = keyTypeNode(form);
    for (const TreeNode *item = parameter ? parameter->firstChild() : nullptr; item && types.size() < listed;
         item = item->nextSibling())
        if (const CItem *record = item->record<CItem>())
            types.append(record);
    return types;
}

// The list position of a key's type; -1 when no item has that value. An item whose value is no
// integer matches no key.
int keyTypeIndex(const TMainForm &form, int listed, int32_t keyType)
{
    const QList<const CItem *> types = keyTypes(form, listed);
    for (int index = 0; index < types.size(); ++index)
        if (int32_t value = 0; Numbers::tryStrToInt(types[index]->value, value) && value == keyType)
            return index;
    return -1;
}

// A code edit's text into the selected key.
void storeCode(const TMainForm &form, QObject *sender, const QString &prefix)
{
    CKey *key = selectedKey(keyPageOf(form, sender, prefix));
    if (auto *edit = qobject_cast<QLineEdit *>(sender); key && edit)
        key->key_code = edit->text();
}

// The smallest number from 1 on that no key of the list holds: a new key of a number another
// key holds would clash with it at once, and one of the two would be lost in the device.
int freeKeyNumber(const RecordTreeView *tree)
{
    QSet<int32_t> taken;
    for (const std::shared_ptr<CKey> &key : KeyPage::Keys(tree))
        if (const std::optional<int32_t> number = KeyNumber::ofKey(*key))
            taken.insert(*number);
    int number = 1;
    while (taken.contains(number))
        ++number;
    return number;
}

std::shared_ptr<CKey> newKey(int32_t loops)
{
    auto key = std::make_shared<CKey>();
    key->ElementName = QStringLiteral("Key");
    key->key_code = CardCode::Empty;
    key->hos_count = loops;
    key->Key_hos = QList<bool>(2 * qMax(loops, 0), false);
    return key;
}

} // namespace

void TMainForm::btnKeyAddClick(QObject *sender)
{
    const KeyPageOf page = keyPageOf(*this, sender, QStringLiteral("btnKeyAdd"));
    if (!page.tree)
        return;
    TreeNodes *nodes = page.tree->Items();
    const int count = nodes->topCount();
    const int mark = KeyPage::MasterMark(page.tree);
    if (sender->objectName().startsWith(QStringLiteral("btnMaster"))) {
        if (mark == 1)
            return;
        auto key = newKey(LoopCount);
        key->id = 1;
        key->name = KeyPage::MasterKeyName;
        key->key_type = 2;
        key->master = true;
        KeyPage::AddKeyNode(page.tree, 1, key, nodes->firstTop());
        KeyPage::SetMasterMark(page.tree, 1);
        renumberKeys(page.tree);
        return;
    }
    // Without the master key one entry stays free for it once a key is there.
    const int reserve = count > 0 && mark == 0 ? 1 : 0;
    if (count >= MaxKeyCount - reserve)
        return;
    auto key = newKey(LoopCount);
    key->id = count + (mark == 1 ? 1 : 2);
    key->name = KeyPage::MakeKeyName(KeyPage::DefaultKeyUser, freeKeyNumber(page.tree));
    key->key_type = 1;
    KeyPage::AddKeyNode(page.tree, count + 1, key);
}

void TMainForm::btnKeyRemoveClick(QObject *sender)
{
    const KeyPageOf page = keyPageOf(*this, sender, QStringLiteral("btnKeyRemove"));
    TreeNode *node = page.tree ? page.tree->Selected() : nullptr;
    if (!node)
        return;
    if (const CKey *key = node->record<CKey>(); key && key->id == 1)
        KeyPage::SetMasterMark(page.tree, 0);
    page.tree->Items()->remove(node);
    renumberKeys(page.tree);
    if (page.tree->Items()->isEmpty())
        for (const char *panel : {"panMasterKey", "panOtherKey"})
            if (auto *found = pageControl<QWidget>(*this, QLatin1String(panel), page.number))
                found->hide();
}

void TMainForm::tvKeyChange(QObject *sender)
{
    const KeyPageOf page = keyPageOf(*this, sender, QStringLiteral("tvKey"));
    const CKey *key = selectedKey(page);
    auto *masterPanel = pageControl<QWidget>(*this, QStringLiteral("panMasterKey"), page.number);
    auto *keyPanel = pageControl<QWidget>(*this, QStringLiteral("panOtherKey"), page.number);
    if (!key || !masterPanel || !keyPanel)
        return;
    if (key->id == 1) {
        keyPanel->hide();
        masterPanel->show();
        if (auto *code = qobject_cast<QLineEdit *>(
                FindControlByName(QStringLiteral("editMaKNumber") + page.number, masterPanel, 1)))
            code->setText(key->key_code);
        return;
    }
    masterPanel->hide();
    keyPanel->show();
    // Showing a key changes no key: the editors' own handlers, which store what the user edits,
    // are held while the editors take the key's values.
    const auto editor = [&](const QString &prefix) { return FindControlByName(prefix + page.number, keyPanel, 2); };
    const std::optional<KeyPage::KeyName> usual = KeyPage::ParseKeyName(key->name);
    if (auto *name = qobject_cast<QLineEdit *>(editor(QStringLiteral("editKeyName")))) {
        const QSignalBlocker hold(name);
        // A name of another form shows whole; it takes the usual form once the user edits it.
        name->setText(usual ? usual->user : key->name);
    }
    // The boxes show the key's own values, those beyond their ranges too (a key numbered past
    // the table's size, a level above 99, as the device or a file holds them).
    if (auto *number = qobject_cast<SpinEdit *>(editor(QStringLiteral("editKeyNo")))) {
        const QSignalBlocker hold(number);
        number->showValue(usual ? usual->number : KeyPage::DeviceNumber(*key));
    }
    if (auto *type = qobject_cast<QComboBox *>(editor(QStringLiteral("editKeyType")))) {
        const QSignalBlocker hold(type);
        // No type of the list matches: none is chosen, rather than another key's showing, and
        // the list shows the key's own type.
        const int index = keyTypeIndex(*this, type->count(), key->key_type);
        type->setCurrentIndex(index);
        type->setPlaceholderText(index < 0 ? QString::number(key->key_type) : QString());
    }
    if (auto *code = qobject_cast<QLineEdit *>(editor(QStringLiteral("editKeyNumber")))) {
        const QSignalBlocker hold(code);
        code->setText(key->key_code);
    }
    for (int flag = 0; flag < 2 * LoopCount; ++flag)
        if (auto *box = qobject_cast<QCheckBox *>(
                FindControlByName(QStringLiteral("chkHos%1_%2").arg(page.number).arg(flag + 1), keyPanel, 2))) {
            const QSignalBlocker hold(box);
            box->setChecked(flag < key->Key_hos.size() && key->Key_hos[flag]);
        }
    for (int bit = 0; bit < 2; ++bit)
        if (auto *box = qobject_cast<QCheckBox *>(
                FindControlByName(QStringLiteral("chkKeyVz_Sn%1_%2").arg(page.number).arg(bit), keyPanel, 2))) {
            const QSignalBlocker hold(box);
            box->setChecked((key->KeyVz_Sn >> bit) & 1);
        }
    if (auto *level = qobject_cast<SpinEdit *>(editor(QStringLiteral("CSpinKeyLocLevel")))) {
        const QSignalBlocker hold(level);
        level->showValue(key->KeyLocLevel);
    }
}

void TMainForm::tvKeyCustomDrawItem(QObject *sender)
{
    const KeyPageOf page = keyPageOf(*this, sender, QStringLiteral("tvKey"));
    const CKey *key = selectedKey(page);
    auto *keyPanel = pageControl<QWidget>(*this, QStringLiteral("panOtherKey"), page.number);
    QObject *loops = keyPanel ? FindControlByName(QStringLiteral("gbKeyHos"), keyPanel, 1) : nullptr;
    if (!key || key->id == 1 || !loops || !CurrentDevice)
        return;
    // The loops' types as the loops page's grid shows them, row "тип шлейфа".
    for (const TablePage &table : TablePages(CurrentDevice, PageNumbers)) {
        if (!IsLoopsTable(table.record->name))
            continue;
        int row = 0;
        const TreeNode *parameter = table.table->firstChild();
        for (; parameter && parameter->text.toLower() != QStringLiteral("тип шлейфа");
             parameter = parameter->nextSibling())
            ++row;
        // Types are the items of a list: a parameter without items labels nothing.
        const auto *grid = pageControl<ParameterGrid>(*this, QStringLiteral("lvQ"), table.number);
        if (!parameter || !parameter->hasChildren() || !grid)
            return;
        for (int column = 0; column < LoopCount; ++column)
            if (auto *label = qobject_cast<QLabel *>(
                    FindControlByName(QStringLiteral("gblabelType%1_%2").arg(column + 3).arg(page.number), loops, 1)))
                label->setText(QStringLiteral("- ") + grid->CellText(row, column + 1));
        return;
    }
}

void TMainForm::editKeyNameChange(QObject *sender)
{
    const KeyPageOf page = keyPageOf(*this, sender, QStringLiteral("editKeyName"));
    CKey *key = selectedKey(page);
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (!key || !edit)
        return;
    // A name of another form takes the number its box shows.
    int32_t number = KeyPage::DeviceNumber(*key);
    if (const std::optional<KeyPage::KeyName> usual = KeyPage::ParseKeyName(key->name))
        number = usual->number;
    else if (auto *box = pageControl<QSpinBox>(*this, QStringLiteral("editKeyNo"), page.number))
        number = box->value();
    renameKey(page.tree, *key, KeyPage::MakeKeyName(KeyPage::UserName(edit->text()), number));
}

void TMainForm::editKeyNoChange(QObject *sender)
{
    const KeyPageOf page = keyPageOf(*this, sender, QStringLiteral("editKeyNo"));
    CKey *key = selectedKey(page);
    auto *box = qobject_cast<QSpinBox *>(sender);
    // The box also tells its value when Enter is pressed in it: the number it already has changes
    // nothing, not even a name of another form.
    if (!key || !box || box->value() == KeyPage::DeviceNumber(*key))
        return;
    // A name of another form takes the user name its edit shows.
    QString user;
    if (const std::optional<KeyPage::KeyName> usual = KeyPage::ParseKeyName(key->name))
        user = usual->user;
    else if (auto *edit = pageControl<QLineEdit>(*this, QStringLiteral("editKeyName"), page.number))
        user = KeyPage::UserName(edit->text());
    renameKey(page.tree, *key, KeyPage::MakeKeyName(user, box->value()));
}

void TMainForm::editKeyTypeChange(QObject *sender)
{
    CKey *key = selectedKey(keyPageOf(*this, sender, QStringLiteral("editKeyType")));
    auto *list = qobject_cast<QComboBox *>(sender);
    if (!key || !list)
        return;
    for (const CItem *type : keyTypes(*this, list->count()))
        if (type->name == list->currentText()) {
            key->key_type = Numbers::strToInt(type->value);
            return;
        }
}

void TMainForm::editMaKNumberChange(QObject *sender)
{
    storeCode(*this, sender, QStringLiteral("editMaKNumber"));
}

void TMainForm::editKeyNumberChange(QObject *sender)
{
    storeCode(*this, sender, QStringLiteral("editKeyNumber"));
}

void TMainForm::chkHosClick(QObject *sender)
{
    const IndexedPageControl box = IndexedPageControlOf(sender, QStringLiteral("chkHos"));
    CKey *key = selectedKey(keyPage(*this, box.number));
    auto *check = qobject_cast<QCheckBox *>(sender);
    if (key && check && box.index && *box.index >= 1 && *box.index <= key->Key_hos.size())
        key->Key_hos[*box.index - 1] = check->isChecked();
}

void TMainForm::chkKeyVz_SnClick(QObject *sender)
{
    const IndexedPageControl box = IndexedPageControlOf(sender, QStringLiteral("chkKeyVz_Sn"));
    CKey *key = selectedKey(keyPage(*this, box.number));
    auto *check = qobject_cast<QCheckBox *>(sender);
    if (!key || !check || !box.index || *box.index < 0 || *box.index > 7)
        return;
    const auto mask = uint8_t(1u << *box.index);
    key->KeyVz_Sn = check->isChecked() ? uint8_t(key->KeyVz_Sn | mask) : uint8_t(key->KeyVz_Sn & ~mask);
}

void TMainForm::CSpinKeyLocLevelChange(QObject *sender)
{
    CKey *key = selectedKey(keyPageOf(*this, sender, QStringLiteral("CSpinKeyLocLevel")));
    if (auto *box = qobject_cast<QSpinBox *>(sender); key && box)
        key->KeyLocLevel = uint8_t(box->value());
}

void TMainForm::btnNumberOnClick(QObject *sender)
{
    const QString name = sender->objectName();
    const QString number = name.mid(QStringLiteral("btnKeyNumber").size());
    const QString target = name.mid(3, 3).toUpper();
    QString panelName;
    QString editName;
    if (target == QLatin1String("MAK")) {
        panelName = QStringLiteral("panMasterKey");
        editName = QStringLiteral("editMaKNumber");
    } else if (target == QLatin1String("KEY")) {
        panelName = QStringLiteral("panOtherKey");
        editName = QStringLiteral("editKeyNumber");
    } else {
        return;
    }
    auto *panel = pageControl<QWidget>(*this, panelName, number);
    // The reads below let events run: a command meanwhile (a Read, New or Open) may free the page
    // and the edit with it.
    const QPointer<QLineEdit> edit =
        panel ? qobject_cast<QLineEdit *>(FindControlByName(editName + number, panel, 1)) : nullptr;
    if (!edit || !keyPage(*this, number).tree)
        return;

    if (CKeyDll().IsLoaded()) {
        QString code = CKeyDll().ReadKeyCode();
        if (code.isEmpty()) {
            QCoreApplication::processEvents();
            code = CardCode::Empty;
        }
        // A reader error, or an answer that is no code, is reported and the key keeps its code.
        if (code.startsWith(ReadError))
            SetStatusText(code + ReadErrorSuffix);
        else if (!CardCode::IsCode(code))
            SetStatusText(QStringLiteral("%1 - неверный код \"%2\"%3").arg(ReadError, code, ReadErrorSuffix));
        else if (edit)
            edit->setText(code.toUpper());
        return;
    }

    UsbCan.Log.clear();
    if (!UsbCan.Connected) {
        // A failed connection closes the progress window: the status bar tells why no code came.
        if (const int code = Progress::connectLink(smCloseNow, false); code != 0) {
            Progress::show(Progress::connectFailure(code), smCloseNow);
            SetStatusText(Progress::connectFailure(code));
            return;
        }
    }
    if (!edit)
        return;
    if (const std::optional<QString> code = CardCode::FromLine())
        edit->setText(*code);
}
