#include "editor/KeyPage.h"

#include "app/MessageDialog.h"
#include "app/Pictures.h"
#include "catalogue/RecordTreeView.h"
#include "editor/CardCode.h"
#include "editor/EventHook.h"
#include "editor/KeyClashes.h"
#include "editor/LabeledEdit.h"
#include "editor/ListPage.h"
#include "editor/LoopBoxes.h"
#include "editor/MainForm.h"
#include "editor/OpenedKeys.h"
#include "platform/ChoiceBox.h"
#include "platform/ExceptionGuard.h"
#include "platform/Ownership.h"
#include "platform/SpinEdit.h"
#include "platform/Tahoma.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The device type whose key table has no master key.
constexpr int32_t NoMasterKeyDeviceType = 14;

const QString TooManyLoops = QStringLiteral("Количество шлейфов более 16. Возможно, ошибка в файле параметров.");
constexpr int KeyCodeLength = 12;

template <class T> T *make(QObject *owner, QWidget *parent, const QString &name, int number)
{
    return Ownership::create<T>(owner, parent, name + QString::number(number));
}

QToolButton *addToolButton(QToolBar *bar, const QString &name, int number, int image, const QString &hint)
{
    auto *button = make<QToolButton>(bar, bar, name, number);
    button->setIcon(Pictures::toolBarIcon(image));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// Binds a signal to a main-window handler that finds its page by the sender's name: the
// source's own, or that of `sender` when given.
template <class Source, class Signal>
void bind(TMainForm *form, Source *source, Signal signal, void (TMainForm::*handler)(QObject *),
          QObject *sender = nullptr)
{
    QObject *named = sender ? sender : source;
    ExceptionGuard::connect(source, signal, form, [form, named, handler] { (form->*handler)(named); });
}

QLabel *makeLabel(QObject *owner, QWidget *parent, const QString &name, const QString &text, const QRect &at,
                  const QFont &font)
{
    auto *label = Ownership::create<QLabel>(owner, parent, name, text);
    label->setFont(font);
    // Never narrower than its text: the fonts at hand may run wider than the designed ones.
    const QFontMetrics metrics(font);
    label->setGeometry(at.x(), at.y(), qMax(at.width(), metrics.horizontalAdvance(text) + 2), metrics.height() + 2);
    return label;
}

// A text the edit tells of by `signal` is put into the form `shape` gives it; the cursor stays
// after the same characters.
void shapeText(QLineEdit *edit, void (QLineEdit::*signal)(const QString &), QString (*shape)(const QString &))
{
    QObject::connect(edit, signal, edit, [edit, shape](const QString &text) {
        const QString shaped = shape(text);
        if (shaped == text)
            return;
        const int cursor = int(shape(text.left(edit->cursorPosition())).size());
        edit->setText(shaped);
        edit->setCursorPosition(cursor);
    });
}

QString upperCase(const QString &text)
{
    return text.toUpper();
}

// Codes are typed as hexadecimal digits, at most twelve, and kept in upper case. The limit holds
// for typing: a longer code set by the program (a code byte above FF) shows whole.
LabeledEdit *makeCodeEdit(QObject *owner, QWidget *parent, const QString &name, int top)
{
    auto *edit = Ownership::create<LabeledEdit>(owner, parent, name, QStringLiteral("Код ключа"));
    edit->setGeometry(8, top, 150, 27);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,%1}").arg(KeyCodeLength)), edit));
    // Only what is typed: a code shown from a key stays as the key holds it.
    shapeText(edit, &QLineEdit::textEdited, upperCase);
    edit->setText(CardCode::Empty);
    return edit;
}

// The button that reads a card's (fob's) code, just right of its code edit.
QToolButton *makeReadCodeButton(QObject *owner, QWidget *parent, const QString &name, int top)
{
    auto *button = Ownership::create<QToolButton>(owner, parent, name);
    button->setIcon(Pictures::buttonIcon(Pictures::ButtonGlyph::ReadCode));
    button->setAutoRaise(true);
    button->setGeometry(158, top, 40, 27);
    button->setToolTip(QStringLiteral("Считать код карты (брелка) из прибора"));
    return button;
}

// The key types offered: the items of the first parameter that has any, in the first key
// table of the device.
const TreeNode *keyTypeParameter(const TreeNode *device)
{
    for (const TreeNode *table = device ? device->firstChild() : nullptr; table; table = table->nextSibling()) {
        const CTable *record = table->record<CTable>();
        if (!record || record->type.toLower() != QStringLiteral("key"))
            continue;
        for (const TreeNode *parameter = table->firstChild(); parameter; parameter = parameter->nextSibling())
            for (const TreeNode *child = parameter->firstChild(); child; child = child->nextSibling())
                if (child->record<CItem>())
                    return parameter;
        return nullptr;
    }
    return nullptr;
}

void makeKeyFunctions(TMainForm *form, QWidget *panel, int number)
{
    auto *group =
        Ownership::create<QGroupBox>(panel, panel, QStringLiteral("gbKeyVz_Sn"), QStringLiteral(" Функции ключа "));
    group->setGeometry(8, 160, 151, 80);
    const QString captions[] = {QStringLiteral("Взятие"), QStringLiteral("Снятие")};
    for (int index = 0; index < 2; ++index) {
        auto *box = Ownership::create<QCheckBox>(
            group, group, QStringLiteral("chkKeyVz_Sn%1_%2").arg(number).arg(index), captions[index]);
        box->setFont(Tahoma::font(10));
        box->setGeometry(20, 30 + 20 * index, 100, 17);
        bind(form, box, &QCheckBox::toggled, &TMainForm::chkKeyVz_SnClick);
    }
    auto *level = make<SpinEdit>(panel, panel, QStringLiteral("CSpinKeyLocLevel"), number);
    level->setBounds(0, 99);
    level->setSingleStep(1);
    level->setGeometry(8, 265, 60, 22);
    bind(form, level, &SpinEdit::valueChanged, &TMainForm::CSpinKeyLocLevelChange);
    makeLabel(panel, panel, QStringLiteral("labelKeyLocLevel") + QString::number(number),
              QStringLiteral("Локальный уровень управления"), QRect(8, 245, 200, 0), Tahoma::font(10));
}

void makeLoops(TMainForm *form, QWidget *panel, int number, int loops)
{
    auto *group =
        Ownership::create<QGroupBox>(panel, panel, QStringLiteral("gbKeyHos"), QStringLiteral(" Шлейфы сигнализации "));
    const auto typeLabel = [&](int index, const QString &text, const QColor &colour) {
        QLabel *label = makeLabel(group, group, QStringLiteral("gblabelType%1_%2").arg(index).arg(number), text,
                                  QRect(0, 0, 0, 0), Tahoma::font(10, true));
        if (colour.isValid()) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, colour);
            label->setPalette(palette);
        }
        return label;
    };
    QLabel *arm = typeLabel(1, QStringLiteral("Взятие"), Qt::red);
    QLabel *disarm = typeLabel(2, QStringLiteral("Снятие"), Qt::blue);
    // Box k stands for flag k - 1: the arm column first, then the disarm column.
    QList<QCheckBox *> boxes;
    for (int k = 1; k <= 2 * loops; ++k) {
        const int row = (k - 1) % loops;
        auto *box = Ownership::create<QCheckBox>(group, group, QStringLiteral("chkHos%1_%2").arg(number).arg(k),
                                                 QStringLiteral("ШС") + QString::number(row + 1));
        box->setFont(Tahoma::font(8));
        bind(form, box, &QCheckBox::toggled, &TMainForm::chkHosClick);
        boxes.append(box);
    }
    // Each column is as wide as its captions and its heading need; the loops' types stand right
    // of the disarm column, in the room the designed group gave them.
    const int column = LoopBoxes::ColumnWidth(boxes, qMax(arm->width(), disarm->width()));
    for (int k = 1; k <= 2 * loops; ++k)
        boxes[k - 1]->setGeometry(8 + column * (k <= loops ? 0 : 1), 40 + 24 * ((k - 1) % loops), column, 17);
    arm->move(8, 20);
    disarm->move(8 + column, 20);
    const int typesLeft = qMax(105, 8 + 2 * column);
    const int width = 270 + typesLeft - 105;
    for (int row = 0; row < loops; ++row)
        typeLabel(row + 3, QStringLiteral("-"), QColor())
            ->setGeometry(typesLeft, 40 + 24 * row, width - typesLeft - 8, arm->height());
    group->setGeometry(8, 160, width, 24 * loops + 40);
}

} // namespace

void TMainForm::BuildKeyPage(QWidget *page, TreeNode *table, TreeNode *dataTable, bool withData)
{
    if (!dataTable)
        withData = false;
    const int number = PageCounter;
    const CTable *tableRecord = table->record<CTable>();
    MaxKeyCount = tableRecord ? tableRecord->max_key_count : 0;
    const TreeNode *device = table->parent();
    const CDevice *deviceRecord = device ? device->record<CDevice>() : nullptr;

    const ListPage frame = ListPage::make(page, number, QStringLiteral("tvKey"), QStringLiteral("panKey"));
    QToolBar *bar = frame.bar;
    bar->addSeparator();
    QToolButton *save = addToolButton(bar, QStringLiteral("btnKeySave"), number, Pictures::toolKeyWrite,
                                      QStringLiteral("Загрузить ключ в прибор"));
    bind(this, save, &QToolButton::clicked, &TMainForm::btnKeySaveClick);
    QToolButton *load = addToolButton(bar, QStringLiteral("btnKeyLoad"), number, Pictures::toolKeyRead,
                                      QStringLiteral("Считать ключ из прибора"));
    bind(this, load, &QToolButton::clicked, &TMainForm::btnKeyLoadClick);
    bar->addSeparator();
    QToolButton *remove = addToolButton(bar, QStringLiteral("btnKeyRemove"), number, Pictures::toolKeyRemove,
                                        QStringLiteral("Удалить ключ"));
    bind(this, remove, &QToolButton::clicked, &TMainForm::btnKeyRemoveClick);
    QToolButton *add =
        addToolButton(bar, QStringLiteral("btnKeyAdd"), number, Pictures::toolKeyAdd, QStringLiteral("Добавить ключ"));
    bind(this, add, &QToolButton::clicked, &TMainForm::btnKeyAddClick);
    QToolButton *master = addToolButton(bar, QStringLiteral("btnMaster"), number, Pictures::toolMasterKeyAdd,
                                        QStringLiteral("Добавить МАСТЕР-ключ"));
    master->setEnabled(!deviceRecord || deviceRecord->device_id != NoMasterKeyDeviceType);
    bind(this, master, &QToolButton::clicked, &TMainForm::btnKeyAddClick);

    RecordTreeView *tree = frame.list;
    KeyPage::SetMasterMark(tree, 0);
    // Keys of one number are told above the tool bar for as long as they clash.
    auto *clashNote = make<QLabel>(page, page, QStringLiteral("labKeyClash"), number);
    clashNote->setWordWrap(true);
    clashNote->setFont(Tahoma::font(10));
    clashNote->setStyleSheet(QStringLiteral("color: red; padding: 4px;"));
    static_cast<QVBoxLayout *>(page->layout())->insertWidget(1, clashNote);
    KeyClashes::MarkOnPage(tree, clashNote);
    bind(this, tree->selectionModel(), &QItemSelectionModel::currentChanged, &TMainForm::tvKeyChange, tree);
    // The loop rows' labels follow the loops page whenever the key list is drawn.
    new EventHook(tree->viewport(), QEvent::Paint,
                  [this, tree] { ExceptionGuard::run([this, tree] { tvKeyCustomDrawItem(tree); }); });

    // The master key's panel: a large caption under the code edit.
    QWidget *masterPanel = frame.addEditorPanel(page, number, QStringLiteral("panMasterKey"), QStringLiteral("labMK"),
                                                KeyPage::MasterKeyName);
    bind(this, makeCodeEdit(masterPanel, masterPanel, QStringLiteral("editMaKNumber") + QString::number(number), 66),
         &QLineEdit::textChanged, &TMainForm::editMaKNumberChange);
    bind(this,
         makeReadCodeButton(masterPanel, masterPanel, QStringLiteral("btnMaKNumber") + QString::number(number), 66),
         &QToolButton::clicked, &TMainForm::btnNumberOnClick);

    // The panel of an ordinary key.
    QWidget *keyEditors = frame.addEditorPanel(page, number, QStringLiteral("panOtherKey"));
    auto *name = Ownership::create<LabeledEdit>(
        keyEditors, keyEditors, QStringLiteral("editKeyName") + QString::number(number), QStringLiteral("Имя ключа"));
    name->setGeometry(8, 18, 200, 27);
    // The name stands between "<" and ">" before the key's number after "№": neither may be typed.
    // They are left out rather than refused, so that a name of another form, shown whole, can
    // be edited; left out of whatever comes in (typed, pasted, set by assistive technology), so
    // that the edit shows the name as it is kept. Showing a key holds the edit's signals.
    shapeText(name, &QLineEdit::textChanged, KeyPage::UserName);
    bind(this, name, &QLineEdit::textChanged, &TMainForm::editKeyNameChange);
    auto *keyNumber = make<SpinEdit>(keyEditors, keyEditors, QStringLiteral("editKeyNo"), number);
    keyNumber->setBounds(1, MaxKeyCount);
    keyNumber->setSingleStep(1);
    keyNumber->setGeometry(218, 18, 60, 27);
    bind(this, keyNumber, &SpinEdit::valueChanged, &TMainForm::editKeyNoChange);
    makeLabel(keyEditors, keyEditors, QStringLiteral("labelKeyNo") + QString::number(number),
              QStringLiteral("Номер ключа"), QRect(218, -2, 100, 0), Tahoma::font(10));

    auto *keyType = make<ChoiceBox>(keyEditors, keyEditors, QStringLiteral("editKeyType"), number);
    keyType->setFont(Tahoma::font(12));
    keyType->setGeometry(8, 71, 200, 27);
    QString keyTypeCaption;
    if (const TreeNode *types = keyTypeParameter(device)) {
        keyTypeCaption = types->text;
        for (const TreeNode *item = types->firstChild(); item; item = item->nextSibling())
            if (const CItem *record = item->record<CItem>())
                keyType->addItem(record->name);
        keyType->setCurrentIndex(0);
    }
    bind(this, keyType, &QComboBox::currentIndexChanged, &TMainForm::editKeyTypeChange);
    makeLabel(keyEditors, keyEditors, QStringLiteral("labelKeyType") + QString::number(number), keyTypeCaption,
              QRect(8, 51, 100, 0), Tahoma::font(10));
    bind(this, makeCodeEdit(keyEditors, keyEditors, QStringLiteral("editKeyNumber") + QString::number(number), 126),
         &QLineEdit::textChanged, &TMainForm::editKeyNumberChange);
    bind(this,
         makeReadCodeButton(keyEditors, keyEditors, QStringLiteral("btnKeyNumber") + QString::number(number), 126),
         &QToolButton::clicked, &TMainForm::btnNumberOnClick);

    if (LoopCount <= 0) {
        makeKeyFunctions(this, keyEditors, number);
    } else {
        if (LoopCount > KeyPage::MaxLoops) {
            ShowMessageDialog(TooManyLoops, dkWarning, dbOK);
            LoopCount = KeyPage::MaxLoops;
        }
        makeLoops(this, keyEditors, number, LoopCount);
    }

    if (!dataTable)
        return;
    KeyPage::LoadReadKeys(tree, dataTable, LoopCount);
    if (!withData)
        return;
    const QString note =
        StoredLoops::KeysNote(table->text, LoopCount, KeyPage::LoadFileKeys(tree, dataTable, LoopCount));
    if (!note.isEmpty())
        DataChanges << note;
    DataChanges << OpenedKeys::Notes(table->text, dataTable);
}
