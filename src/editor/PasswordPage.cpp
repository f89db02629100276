// The password page: the device's password entries (one administrator, the rest operators)
// and the editors of the selected entry. Entries are never sent to or read from a device: a new
// configuration gets the default entries, a .DEV file its stored ones, a read device none.
//
// Controls and who owns them (lookups follow ownership):
//   the page owns             tb<N>, sp<N>, tvPass<N>, panPass<N>, panAdministratorPass<N>,
//                             panOperatorPass<N>
//   panAdministratorPass<N>   labAP<N>, editAdministratorPassword<N>
//   panOperatorPass<N>        labOP<N>, editOperatorPassword<N>, chkPassDisabled<N>,
//                             chkPassAccess<N>, chkPassHos<N>, the loops group box (no name)
//   the loops group box       chkPHos<N>_<i>, i = 1 .. the loop count

#include "app/MessageDialog.h"
#include "app/Pictures.h"
#include "app/Settings.h"
#include "catalogue/RecordTreeView.h"
#include "editor/ListPage.h"
#include "editor/LoopBoxes.h"
#include "editor/MainForm.h"
#include "editor/PasswordEdit.h"
#include "editor/StoredLoops.h"
#include "editor/TablePages.h"
#include "platform/ExceptionGuard.h"
#include "platform/Ownership.h"
#include "platform/Tahoma.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

namespace {

const QString TooManyLoops = QStringLiteral("Количество шлейфов более 32. Возможно, ошибка в файле параметров.");
const QString AdministratorName = QStringLiteral("Администратор");
const QString OperatorName = QStringLiteral("Оператор");
constexpr int MaxLoops = PassMaxLoops;
constexpr int PasswordImage = Pictures::menuPassword;

const QString ListPrefix = QStringLiteral("tvPass");
const QString AdministratorPanelPrefix = QStringLiteral("panAdministratorPass");
const QString OperatorPanelPrefix = QStringLiteral("panOperatorPass");
const QString AdministratorPasswordPrefix = QStringLiteral("editAdministratorPassword");
const QString OperatorPasswordPrefix = QStringLiteral("editOperatorPassword");
const QString DisabledPrefix = QStringLiteral("chkPassDisabled");
const QString AccessPrefix = QStringLiteral("chkPassAccess");
const QString LoopControlPrefix = QStringLiteral("chkPassHos");
const QString LoopPrefix = QStringLiteral("chkPHos");

QString loopBoxName(const QString &number, int loop)
{
    return LoopPrefix + number + QLatin1Char('_') + QString::number(loop);
}

void addEntry(RecordTreeView *list, std::shared_ptr<CPass> entry)
{
    const QString name = entry->name;
    TreeNode *node = list->Items()->addChild(nullptr, name, std::move(entry));
    node->imageIndex = PasswordImage;
    node->selectedIndex = PasswordImage;
}

std::shared_ptr<CPass> newEntry(int32_t id, const QString &name, int32_t loops)
{
    auto entry = std::make_shared<CPass>();
    entry->ElementName = QStringLiteral("Pass");
    entry->id = id;
    entry->name = name;
    entry->hos_count = loops;
    entry->Pass_hos = QList<bool>(qMax(loops, 0), false);
    return entry;
}

void addDefaultEntries(RecordTreeView *list, int32_t count, int32_t loops)
{
    auto administrator = newEntry(1, AdministratorName, loops);
    administrator->password = AdminPassword;
    administrator->administrator = true;
    administrator->access = true;
    administrator->hos_key = true;
    administrator->Pass_hos.fill(true);
    addEntry(list, administrator);
    for (int32_t j = 1; j <= count - 1; ++j)
        addEntry(list, newEntry(j + 1, OperatorName + QLatin1Char(' ') + QString::number(j), loops));
}

// Every stored entry is taken, with the flags of the window's loops. An entry stored for another
// number of loops (a count no entry can have included) gets the window's: the flags past them are
// dropped (a password holds no more), those missing are clear.
StoredLoops::TakenOver copyStoredEntries(RecordTreeView *list, const TreeNode *dataTable, int32_t loops)
{
    StoredLoops::TakenOver taken;
    for (const TreeNode *child = dataTable->firstChild(); child; child = child->nextSibling()) {
        const CPass *stored = child->record<CPass>();
        if (!stored)
            continue;
        if (stored->hos_count != loops) {
            ++taken.entries;
            taken.invalid += !StoredLoops::IsValid(stored->hos_count, PassMaxLoops);
        }
        auto entry = std::make_shared<CPass>(*stored);
        entry->hos_count = loops;
        entry->Pass_hos = stored->Pass_hos.mid(0, qBound(0, stored->hos_count, qMax(loops, 0)));
        entry->Pass_hos.resize(qMax(loops, 0), false);
        addEntry(list, entry);
    }
    return taken;
}

// Every change the user makes goes into the selected entry at once. The edit widens itself past
// the designed width where its 16 bullets need more.
PasswordEdit *makePasswordEdit(TMainForm *form, QWidget *panel, const QString &name, int number,
                               void (TMainForm::*handler)(QObject *))
{
    auto *edit = Ownership::create<PasswordEdit>(panel, panel, name, QStringLiteral("Пароль"));
    edit->setGeometry(8, 66, 160, 27);
    edit->setProperty("tag", number);
    ExceptionGuard::connect(edit, &QLineEdit::textChanged, form, [form, edit, handler] { (form->*handler)(edit); });
    return edit;
}

// Never narrower than its caption: the fonts at hand may run wider than the designed ones.
QCheckBox *makeCheckBox(TMainForm *form, QWidget *parent, const QString &name, const QString &caption, const QRect &at,
                        const QFont &font, int number, void (TMainForm::*handler)(QObject *))
{
    auto *box = Ownership::create<QCheckBox>(parent, parent, name, caption);
    box->setFont(font);
    box->setGeometry(at.x(), at.y(), qMax(at.width(), box->sizeHint().width()), at.height());
    box->setProperty("tag", number);
    ExceptionGuard::connect(box, &QCheckBox::toggled, form, [form, box, handler] { (form->*handler)(box); });
    return box;
}

// The page a handler works on, from its sender's name: the list and the selected entry.
struct PasswordPageOf {
    QString number;
    RecordTreeView *list = nullptr;
    CPass *entry = nullptr;
};

PasswordPageOf passwordPage(const TMainForm &form, const QString &number)
{
    PasswordPageOf page{number};
    page.list = pageControl<RecordTreeView>(form, ListPrefix, number);
    TreeNode *node = page.list ? page.list->Selected() : nullptr;
    page.entry = node ? node->record<CPass>() : nullptr;
    return page;
}

PasswordPageOf passwordPageOf(const TMainForm &form, const QObject *sender, const QString &prefix)
{
    return passwordPage(form, PageNumberOf(sender, prefix));
}

// A password edit's text into the selected entry.
void storePassword(const TMainForm &form, QObject *sender, const QString &prefix)
{
    const PasswordPageOf page = passwordPageOf(form, sender, prefix);
    if (auto *edit = qobject_cast<QLineEdit *>(sender); page.entry && edit)
        page.entry->password = edit->text();
}

bool isTicked(const QObject *sender)
{
    const auto *box = qobject_cast<const QCheckBox *>(sender);
    return box && box->isChecked();
}

// The loop boxes of a page's operator panel, from loop 1 on as far as they are there. A page
// keeps the loop count it was built with: a key page built after it may lower the window's.
QList<QCheckBox *> loopBoxes(const TMainForm &form, QWidget *operatorPanel, const QString &number)
{
    QList<QCheckBox *> boxes;
    for (int loop = 1; loop <= MaxLoops; ++loop) {
        auto *box = qobject_cast<QCheckBox *>(form.FindControlByName(loopBoxName(number, loop), operatorPanel, 2));
        if (!box)
            break;
        boxes.append(box);
    }
    return boxes;
}

} // namespace

void TMainForm::BuildPasswordPage(QWidget *page, TreeNode *table, TreeNode *dataTable, bool withData)
{
    if (!dataTable)
        withData = false;
    const int number = PageCounter;
    const QString suffix = QString::number(number);
    const ListPage frame = ListPage::make(page, number, ListPrefix, QStringLiteral("panPass"));
    RecordTreeView *list = frame.list;
    ExceptionGuard::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                            [this, list] { tvPassChange(list); });
    const CTable *tableRecord = table->record<CTable>();
    PasswordCount = tableRecord ? tableRecord->max_key_count : 0;

    // The loop count is limited before any entry is made: entries made for more loops than the
    // page keeps would not load back from a saved file.
    if (LoopCount > MaxLoops) {
        ShowMessageDialog(TooManyLoops, dkWarning, dbOK);
        LoopCount = MaxLoops;
    }
    if (!withData)
        addDefaultEntries(list, PasswordCount, LoopCount);

    QWidget *administrator =
        frame.addEditorPanel(page, number, AdministratorPanelPrefix, QStringLiteral("labAP"), AdministratorName);
    makePasswordEdit(this, administrator, AdministratorPasswordPrefix + suffix, number,
                     &TMainForm::editAdministratorPasswordChange)
        ->ShowPassword(AdminPassword);

    QWidget *operatorPanel =
        frame.addEditorPanel(page, number, OperatorPanelPrefix, QStringLiteral("labOP"), OperatorName);
    makePasswordEdit(this, operatorPanel, OperatorPasswordPrefix + suffix, number,
                     &TMainForm::editOperatorPasswordChange);
    makeCheckBox(this, operatorPanel, DisabledPrefix + suffix, QStringLiteral("Пароль заблокирован"),
                 QRect(8, 96, 200, 20), Tahoma::font(10), number, &TMainForm::chkPassDisabledClick);
    makeCheckBox(this, operatorPanel, AccessPrefix + suffix, QStringLiteral("Доступ"), QRect(8, 120, 200, 20),
                 Tahoma::font(10), number, &TMainForm::chkPassAccessClick)
        ->setChecked(true);
    makeCheckBox(this, operatorPanel, LoopControlPrefix + suffix, QStringLiteral("Управляет ШС (взятие/снятие):"),
                 QRect(8, 144, 210, 20), Tahoma::font(10), number, &TMainForm::chkPassHosClick);

    auto *loops = new QGroupBox(QStringLiteral(" Шлейфы сигнализации "), operatorPanel);
    Ownership::own(operatorPanel, loops);
    loops->setProperty("tag", number);
    QList<QCheckBox *> boxes;
    for (int loop = 1; loop <= LoopCount; ++loop) {
        QCheckBox *box = makeCheckBox(this, loops, loopBoxName(suffix, loop), QStringLiteral("ШС%1").arg(loop), QRect(),
                                      Tahoma::font(8), number, &TMainForm::chkPHosClick);
        box->setEnabled(false);
        boxes.append(box);
    }
    // Four boxes to a column, each column as wide as its captions need.
    const int column = LoopBoxes::ColumnWidth(boxes);
    for (int loop = 1; loop <= LoopCount; ++loop)
        boxes[loop - 1]->setGeometry(8 + column * ((loop - 1) / 4), 20 + 24 * ((loop - 1) % 4), column, 20);
    const int columns = (LoopCount + 3) / 4;
    loops->setGeometry(8, 170, qMax(LoopCount <= 16 ? 220 : 420, 16 + column * columns), 120);

    if (!withData)
        return;
    const QString note =
        StoredLoops::PasswordsNote(table->text, LoopCount, copyStoredEntries(list, dataTable, LoopCount));
    if (!note.isEmpty())
        DataChanges << note;
}

void TMainForm::tvPassChange(QObject *sender)
{
    const PasswordPageOf page = passwordPageOf(*this, sender, ListPrefix);
    QWidget *administrator = pageControl<QWidget>(*this, AdministratorPanelPrefix, page.number);
    QWidget *operatorPanel = pageControl<QWidget>(*this, OperatorPanelPrefix, page.number);
    if (!page.entry || !administrator || !operatorPanel)
        return;
    // Every editor's own handler writes what it shows back into the entry: copy what is shown
    // before the first of them runs.
    const CPass shown = *page.entry;
    if (shown.id == 1) {
        operatorPanel->hide();
        administrator->show();
        if (auto *password = qobject_cast<PasswordEdit *>(
                FindControlByName(AdministratorPasswordPrefix + page.number, administrator, 1)))
            password->ShowPassword(shown.password);
        return;
    }
    administrator->hide();
    operatorPanel->show();
    const auto control = [&](const QString &name) { return FindControlByName(name + page.number, operatorPanel, 1); };
    auto *caption = qobject_cast<QLabel *>(control(QStringLiteral("labOP")));
    auto *password = qobject_cast<PasswordEdit *>(control(OperatorPasswordPrefix));
    auto *disabled = qobject_cast<QCheckBox *>(control(DisabledPrefix));
    auto *access = qobject_cast<QCheckBox *>(control(AccessPrefix));
    auto *loopControl = qobject_cast<QCheckBox *>(control(LoopControlPrefix));
    if (!caption)
        return;
    caption->setText(shown.name);
    if (!password)
        return;
    password->ShowPassword(shown.password);
    if (!disabled)
        return;
    disabled->setChecked(shown.disabled);
    if (!access)
        return;
    access->setChecked(shown.access);
    if (!loopControl)
        return;
    loopControl->setChecked(shown.hos_key);
    const QList<QCheckBox *> boxes = loopBoxes(*this, operatorPanel, page.number);
    for (int loop = 0; loop < boxes.size(); ++loop) {
        boxes[loop]->setChecked(loop < shown.Pass_hos.size() && shown.Pass_hos[loop]);
        boxes[loop]->setEnabled(shown.hos_key);
    }
}

void TMainForm::editAdministratorPasswordChange(QObject *sender)
{
    storePassword(*this, sender, AdministratorPasswordPrefix);
}

void TMainForm::editOperatorPasswordChange(QObject *sender)
{
    storePassword(*this, sender, OperatorPasswordPrefix);
}

void TMainForm::chkPassDisabledClick(QObject *sender)
{
    if (const PasswordPageOf page = passwordPageOf(*this, sender, DisabledPrefix); page.entry)
        page.entry->disabled = isTicked(sender);
}

void TMainForm::chkPassAccessClick(QObject *sender)
{
    if (const PasswordPageOf page = passwordPageOf(*this, sender, AccessPrefix); page.entry)
        page.entry->access = isTicked(sender);
}

void TMainForm::chkPassHosClick(QObject *sender)
{
    const PasswordPageOf page = passwordPageOf(*this, sender, LoopControlPrefix);
    if (!page.entry)
        return;
    page.entry->hos_key = isTicked(sender);
    // Loops the entry no longer controls keep their flags; they are only greyed.
    if (QWidget *operatorPanel = pageControl<QWidget>(*this, OperatorPanelPrefix, page.number))
        for (QCheckBox *box : loopBoxes(*this, operatorPanel, page.number))
            box->setEnabled(page.entry->hos_key);
}

void TMainForm::chkPHosClick(QObject *sender)
{
    const IndexedPageControl box = IndexedPageControlOf(sender, LoopPrefix);
    const PasswordPageOf page = passwordPage(*this, box.number);
    if (page.entry && box.index && *box.index >= 1 && *box.index <= page.entry->Pass_hos.size())
        page.entry->Pass_hos[*box.index - 1] = isTicked(sender);
}
