#include "app/LoadingForm.h"
#include "catalogue/Action.h"
#include "catalogue/RecordTreeView.h"
#include "editor/CardCode.h"
#include "editor/KeyPage.h"
#include "editor/MainForm.h"
#include "editor/ParameterGrid.h"
#include "editor/TablePages.h"
#include "link/KeyDll.h"
#include "link/Progress.h"
#include "link/UsbCan.h"
#include "platform/Numbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

namespace {

const QString KeyTypeParameter = QStringLiteral("Тип ключа");
const QString NewKeyName = QStringLiteral("<ключ> №1");
const QString ReadError = QStringLiteral("Ошибка");
const QString ReadErrorSuffix = QStringLiteral(" при считывании ключа");
const QChar NumberSign = u'№';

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

// A code edit's text into the selected key.
void storeCode(const TMainForm &form, QObject *sender, const QString &prefix)
{
    CKey *key = selectedKey(keyPageOf(form, sender, prefix));
    if (auto *edit = qobject_cast<QLineEdit *>(sender); key && edit)
        key->key_code = edit->text();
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
    key->name = NewKeyName;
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
    // Every editor's own handler writes what it shows back into the key: copy what is read
    // before the first of them runs.
    const CKey shown = *key;
    const auto editor = [&](const QString &prefix) { return FindControlByName(prefix + page.number, keyPanel, 2); };
    if (auto *name = qobject_cast<QLineEdit *>(editor(QStringLiteral("editKeyName")))) {
        // The user name: from the second character up to the first ">" (or the end).
        const qsizetype end = shown.name.indexOf(u'>');
        name->setText(end < 0 ? shown.name.mid(1) : shown.name.mid(1, qMax<qsizetype>(end - 1, 0)));
    }
    if (auto *number = qobject_cast<QSpinBox *>(editor(QStringLiteral("editKeyNo"))))
        number->setValue(Numbers::strToInt(shown.name.mid(shown.name.indexOf(NumberSign) + 1)));
    if (auto *type = qobject_cast<QComboBox *>(editor(QStringLiteral("editKeyType")))) {
        // No type of the list matches: none is chosen, rather than another key's showing.
        int chosen = -1;
        if (const TreeNode *types = keyTypeNode(*this)) {
            int index = 0;
            for (const TreeNode *item = types->firstChild(); item && index < type->count() && chosen < 0;
                 item = item->nextSibling())
                if (const CItem *record = item->record<CItem>()) {
                    if (Numbers::strToInt(record->value) == shown.key_type)
                        chosen = index;
                    ++index;
                }
        }
        type->setCurrentIndex(chosen);
    }
    if (auto *code = qobject_cast<QLineEdit *>(editor(QStringLiteral("editKeyNumber"))))
        code->setText(shown.key_code);
    for (int flag = 0; flag < 2 * LoopCount; ++flag)
        if (auto *box = qobject_cast<QCheckBox *>(
                FindControlByName(QStringLiteral("chkHos%1_%2").arg(page.number).arg(flag + 1), keyPanel, 2)))
            box->setChecked(flag < shown.Key_hos.size() && shown.Key_hos[flag]);
    for (int bit = 0; bit < 2; ++bit)
        if (auto *box = qobject_cast<QCheckBox *>(
                FindControlByName(QStringLiteral("chkKeyVz_Sn%1_%2").arg(page.number).arg(bit), keyPanel, 2)))
            box->setChecked((shown.KeyVz_Sn >> bit) & 1);
    if (auto *level = qobject_cast<QSpinBox *>(editor(QStringLiteral("CSpinKeyLocLevel"))))
        level->setValue(shown.KeyLocLevel);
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
    const qsizetype sign = key->name.indexOf(NumberSign);
    renameKey(page.tree, *key,
              QLatin1Char('<') + edit->text() + QStringLiteral("> ") + key->name.mid(qMax<qsizetype>(sign, 0)));
}

void TMainForm::editKeyNoChange(QObject *sender)
{
    const KeyPageOf page = keyPageOf(*this, sender, QStringLiteral("editKeyNo"));
    CKey *key = selectedKey(page);
    auto *box = qobject_cast<QSpinBox *>(sender);
    if (!key || !box)
        return;
    const qsizetype sign = key->name.indexOf(NumberSign);
    renameKey(page.tree, *key, key->name.left(sign + 1) + QString::number(box->value()));
}

void TMainForm::editKeyTypeChange(QObject *sender)
{
    const KeyPageOf page = keyPageOf(*this, sender, QStringLiteral("editKeyType"));
    CKey *key = selectedKey(page);
    auto *list = qobject_cast<QComboBox *>(sender);
    const TreeNode *types = keyTypeNode(*this);
    if (!key || !list || !types)
        return;
    int index = 0;
    for (const TreeNode *item = types->firstChild(); item && index < list->count(); item = item->nextSibling())
        if (const CItem *record = item->record<CItem>()) {
            if (record->name == list->currentText()) {
                key->key_type = Numbers::strToInt(record->value);
                return;
            }
            ++index;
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
    if ((!UsbCan.Connected && Progress::connectLink(smCloseNow, false) != 0) || !edit)
        return;
    if (const std::optional<QString> code = CardCode::FromLine())
        edit->setText(*code);
}
