#include "editor/KeyPage.h"

#include "app/MessageDialog.h"
#include "app/Pictures.h"
#include "catalogue/RecordTreeView.h"
#include "editor/LabeledEdit.h"
#include "editor/MainForm.h"
#include "platform/Ownership.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace {

// The device type whose key table has no master key.
constexpr int32_t NoMasterKeyDeviceType = 14;

const QString TooManyLoops = QStringLiteral("Количество шлейфов более 16. Возможно, ошибка в файле параметров.");
const QString EmptyKeyCode = QStringLiteral("000000000000");
constexpr int KeyCodeLength = 12;

QFont tahoma(int points, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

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

// A spin edit whose equal bounds mean no bounds at all.
void setSpinRange(QSpinBox *box, int minimum, int maximum)
{
    if (maximum > minimum)
        box->setRange(minimum, maximum);
    else
        box->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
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

LabeledEdit *makeCodeEdit(QObject *owner, QWidget *parent, const QString &name, int top)
{
    auto *edit = Ownership::create<LabeledEdit>(owner, parent, name, QStringLiteral("Код ключа"));
    edit->setGeometry(8, top, 150, 27);
    edit->setMaxLength(KeyCodeLength);
    edit->setText(EmptyKeyCode);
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

void makeKeyFunctions(QWidget *panel, int number)
{
    auto *group =
        Ownership::create<QGroupBox>(panel, panel, QStringLiteral("gbKeyVz_Sn"), QStringLiteral(" Функции ключа "));
    group->setGeometry(8, 160, 151, 80);
    const QString captions[] = {QStringLiteral("Взятие"), QStringLiteral("Снятие")};
    for (int index = 0; index < 2; ++index) {
        auto *box = Ownership::create<QCheckBox>(
            group, group, QStringLiteral("chkKeyVz_Sn%1_%2").arg(number).arg(index), captions[index]);
        box->setFont(tahoma(10));
        box->setGeometry(20, 30 + 20 * index, 100, 17);
    }
    auto *level = make<QSpinBox>(panel, panel, QStringLiteral("CSpinKeyLocLevel"), number);
    level->setRange(0, 99);
    level->setSingleStep(1);
    level->setGeometry(8, 265, 60, 22);
    makeLabel(panel, panel, QStringLiteral("labelKeyLocLevel") + QString::number(number),
              QStringLiteral("Локальный уровень управления"), QRect(8, 245, 200, 0), tahoma(10));
}

void makeLoops(QWidget *panel, int number, int loops)
{
    auto *group =
        Ownership::create<QGroupBox>(panel, panel, QStringLiteral("gbKeyHos"), QStringLiteral(" Шлейфы сигнализации "));
    group->setGeometry(8, 160, 270, 24 * loops + 40);
    const auto typeLabel = [&](int index, const QString &text, int left, int top, const QColor &colour) {
        QLabel *label = makeLabel(group, group, QStringLiteral("gblabelType%1_%2").arg(index).arg(number), text,
                                  QRect(left, top, 100, 0), tahoma(10, true));
        if (colour.isValid()) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, colour);
            label->setPalette(palette);
        }
    };
    typeLabel(1, QStringLiteral("Взятие"), 8, 20, Qt::red);
    typeLabel(2, QStringLiteral("Снятие"), 58, 20, Qt::blue);
    // Box k stands for flag k - 1: the arm column first, then the disarm column.
    for (int k = 1; k <= 2 * loops; ++k) {
        const int column = k <= loops ? 0 : 1;
        const int row = (k - 1) % loops;
        auto *box = Ownership::create<QCheckBox>(group, group, QStringLiteral("chkHos%1_%2").arg(number).arg(k),
                                                 QStringLiteral("ШС") + QString::number(row + 1));
        box->setFont(tahoma(8));
        box->setGeometry(8 + 50 * column, 40 + 24 * row, 50, 17);
    }
    for (int row = 0; row < loops; ++row)
        typeLabel(row + 3, QStringLiteral("-"), 105, 40 + 24 * row, QColor());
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

    auto *bar = make<QToolBar>(page, page, QStringLiteral("tb"), number);
    bar->setWindowTitle(QStringLiteral("tb") + QString::number(number));
    bar->setIconSize(QSize(32, 32));
    bar->addSeparator();
    addToolButton(bar, QStringLiteral("btnKeySave"), number, Pictures::toolKeyWrite,
                  QStringLiteral("Загрузить ключ в прибор"));
    addToolButton(bar, QStringLiteral("btnKeyLoad"), number, Pictures::toolKeyRead,
                  QStringLiteral("Считать ключ из прибора"));
    bar->addSeparator();
    addToolButton(bar, QStringLiteral("btnKeyRemove"), number, Pictures::toolKeyRemove, QStringLiteral("Удалить ключ"));
    addToolButton(bar, QStringLiteral("btnKeyAdd"), number, Pictures::toolKeyAdd, QStringLiteral("Добавить ключ"));
    QToolButton *master = addToolButton(bar, QStringLiteral("btnMaster"), number, Pictures::toolMasterKeyAdd,
                                        QStringLiteral("Добавить МАСТЕР-ключ"));
    master->setEnabled(!deviceRecord || deviceRecord->device_id != NoMasterKeyDeviceType);

    auto *splitter = make<QSplitter>(page, page, QStringLiteral("sp"), number);
    splitter->setHandleWidth(3);
    splitter->setChildrenCollapsible(false);
    splitter->setOpaqueResize(true);

    auto *tree = make<RecordTreeView>(page, splitter, QStringLiteral("tvKey"), number);
    tree->recordModel()->setImageProvider(Pictures::menuIcon);
    tree->setFont(tahoma(10));
    tree->setFrameShape(QFrame::Box);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setMinimumWidth(100);
    KeyPage::SetMasterMark(tree, 0);

    auto *keyPanel = make<QWidget>(page, splitter, QStringLiteral("panKey"), number);
    keyPanel->setMinimumWidth(100);
    auto *panels = new QGridLayout(keyPanel);
    panels->setContentsMargins(0, 0, 0, 0);
    splitter->addWidget(tree);
    splitter->addWidget(keyPanel);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 1000});

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(splitter, 1);
    pageLayout->addWidget(bar);

    // The master key's panel: a large caption under the code edit.
    auto *masterPanel = make<QWidget>(page, keyPanel, QStringLiteral("panMasterKey"), number);
    panels->addWidget(masterPanel, 0, 0);
    masterPanel->hide();
    auto *caption = make<QLabel>(masterPanel, masterPanel, QStringLiteral("labMK"), number);
    caption->setText(KeyPage::MasterKeyName);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFont(tahoma(24));
    caption->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128);"));
    (new QVBoxLayout(masterPanel))->addWidget(caption);
    makeCodeEdit(masterPanel, masterPanel, QStringLiteral("editMaKNumber") + QString::number(number), 66);
    makeReadCodeButton(masterPanel, masterPanel, QStringLiteral("btnMaKNumber") + QString::number(number), 66);

    // The panel of an ordinary key.
    auto *keyEditors = make<QWidget>(page, keyPanel, QStringLiteral("panOtherKey"), number);
    panels->addWidget(keyEditors, 0, 0);
    keyEditors->hide();
    auto *name = Ownership::create<LabeledEdit>(
        keyEditors, keyEditors, QStringLiteral("editKeyName") + QString::number(number), QStringLiteral("Имя ключа"));
    name->setGeometry(8, 18, 200, 27);
    auto *keyNumber = make<QSpinBox>(keyEditors, keyEditors, QStringLiteral("editKeyNo"), number);
    setSpinRange(keyNumber, 1, MaxKeyCount);
    keyNumber->setSingleStep(1);
    keyNumber->setGeometry(218, 18, 60, 27);
    makeLabel(keyEditors, keyEditors, QStringLiteral("labelKeyNo") + QString::number(number),
              QStringLiteral("Номер ключа"), QRect(218, -2, 100, 0), tahoma(10));

    auto *keyType = make<QComboBox>(keyEditors, keyEditors, QStringLiteral("editKeyType"), number);
    keyType->setFont(tahoma(12));
    keyType->setEditable(false);
    keyType->setGeometry(8, 71, 200, 27);
    QString keyTypeCaption;
    if (const TreeNode *types = keyTypeParameter(device)) {
        keyTypeCaption = types->text;
        for (const TreeNode *item = types->firstChild(); item; item = item->nextSibling())
            if (const CItem *record = item->record<CItem>())
                keyType->addItem(record->name);
        keyType->setCurrentIndex(0);
    }
    makeLabel(keyEditors, keyEditors, QStringLiteral("labelKeyType") + QString::number(number), keyTypeCaption,
              QRect(8, 51, 100, 0), tahoma(10));
    makeCodeEdit(keyEditors, keyEditors, QStringLiteral("editKeyNumber") + QString::number(number), 126);
    makeReadCodeButton(keyEditors, keyEditors, QStringLiteral("btnKeyNumber") + QString::number(number), 126);

    if (LoopCount <= 0) {
        makeKeyFunctions(keyEditors, number);
    } else {
        if (LoopCount > KeyPage::MaxLoops) {
            ShowMessageDialog(TooManyLoops, dkWarning, dbOK);
            LoopCount = KeyPage::MaxLoops;
        }
        makeLoops(keyEditors, number, LoopCount);
    }

    if (!dataTable)
        return;
    KeyPage::LoadReadKeys(tree, dataTable, LoopCount);
    if (withData)
        KeyPage::LoadFileKeys(tree, dataTable, LoopCount);
}
