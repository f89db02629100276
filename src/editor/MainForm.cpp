/*
 * Sets up the program's main window and rebuilds its pages for a device. The constructor copies
 * the designer's widgets into members, adds the status panel and the page pop-up menu, gives each
 * command its pictures and a guarded handler, and then FormCreate loads the link libraries and
 * settings; FormDestroy releases them once. BuildPages turns each table of a device node into a
 * numbered page through a builder chosen by the table's type. It pairs the table with the data's
 * table of the same name and notes any tables that found no partner. A page switch made by the
 * user commits the open editor and resets the status and the selection.
 */
#include "editor/MainForm.h"

#include "app/Pictures.h"
#include "app/Settings.h"
#include "catalogue/NamePlaces.h"
#include "catalogue/RecordTreeView.h"
#include "editor/DataTableNotes.h"
#include "link/KeyDll.h"
#include "link/UsbCan.h"
#include "platform/ExceptionGuard.h"
#include "platform/Ownership.h"
#include "platform/Tahoma.h"
#include "ui_MainForm.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

// Set by the constructor; the destructor clears it only while it still points to this window.
TMainForm *MainForm = nullptr;

namespace {

const QString Caption = QStringLiteral("ТОРНЕЛ-Prog");

// Page images of the three table kinds, indices into the menu image list.
constexpr int KeyPageImage = 6;
constexpr int TablePageImage = 7;
constexpr int PasswordPageImage = 8;

// The Word button is the one tool button that keeps its hint to itself.
class HintSwallower : public QObject {
public:
    using QObject::QObject;
    // Returning true stops ToolTip events at the button, so no hint appears; every other event
    // passes on.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::ToolTip; }
};

// Builds one icon from up to two picture sets, and a negative index leaves that set out, so -1 and
// -1 give an empty icon. The 16-pixel menu picture and the 32-pixel tool bar pictures share the
// icon, which picks one by size; the hot and disabled pictures serve the Active and Disabled
// modes.
QIcon commandIcon(int menuImage, int toolBarImage)
{
    QIcon icon;
    if (menuImage >= 0)
        icon.addPixmap(Pictures::menuIcon(menuImage).pixmap(16, 16));
    if (toolBarImage >= 0) {
        icon.addPixmap(Pictures::toolBarIcon(toolBarImage).pixmap(32, 32));
        icon.addPixmap(Pictures::toolBarHotIcon(toolBarImage).pixmap(32, 32), QIcon::Active);
        icon.addPixmap(Pictures::toolBarDisabledIcon(toolBarImage).pixmap(32, 32), QIcon::Disabled);
    }
    return icon;
}

} // namespace

TMainForm::TMainForm(QWidget *owner) : QMainWindow(owner), ui(new Ui::TMainForm)
{
    ui->setupUi(this);
    MainForm = this;
    setFont(Tahoma::pixelFont(13));

    PageControl = ui->PageControl;
    ToolBar = ui->ToolBar;
    StatusBar = ui->StatusBar;
    actNewFile = ui->actNewFile;
    actOpenFile = ui->actOpenFile;
    actSaveFile = ui->actSaveFile;
    actRead = ui->actRead;
    actWrite = ui->actWrite;
    actUsersManual = ui->actUsersManual;
    actAbout = ui->actAbout;
    actSettings = ui->actSettings;
    actPakets = ui->actPakets;
    actChangeAddrDev = ui->actChangeAddrDev;
    actExportWord = ui->actExportWord;
    actExportExcel = ui->actExportExcel;
    miExit = ui->miExit;
    miStatusBar = ui->miStatusBar;
    N23 = ui->N23;
    ChangeAddrDevice = ui->ChangeAddrDevice;
    ChangeAddrSense = ui->ChangeAddrSense;
    ChangeAddrModule = ui->ChangeAddrModule;
    DefaultSettings_Tornel_A = ui->DefaultSettings_Tornel_A;

    // The status text lives in this fixed-width label and is read and written through StatusText
    // and SetStatusText.
    statusPanel_ = new QLabel(StatusBar);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel_->setFixedWidth(600);
    StatusBar->addWidget(statusPanel_);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({ChangeAddrDevice, ChangeAddrSense, ChangeAddrModule, DefaultSettings_Tornel_A});
    // PopupMenu1Popup sets each item's enabled state before the menu opens at the click point,
    // mapped to screen coordinates.
    connect(PageControl, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        ExceptionGuard::run([this] { PopupMenu1Popup(); });
        PopupMenu1->exec(PageControl->mapToGlobal(at));
    });
    // Only the user switches pages. Freeing the current page, or adding the first, moves the
    // current page too, and that is no switch: the status and the selection stay.
    ExceptionGuard::connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        // A switch needs a page that was shown before, is still among the tabs and is no longer
        // current. After FreePages deletes the shown page, indexOf gives -1, and before the first
        // page shownPage_ is null, so neither case counts as a switch.
        const bool switched =
            shownPage_ && PageControl->indexOf(shownPage_) >= 0 && PageControl->currentWidget() != shownPage_;
        shownPage_ = PageControl->currentWidget();
        // While BuildPages runs, a detected switch is still not handled.
        if (switched && !buildingPages_)
            PageControlChange();
    });

    Timer1 = new Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    setUpPictures();
    bindHandlers();

    setWindowTitle(Caption);
    PageCounter = 0;
    StartDir = QDir::currentPath();
    FreePages();

    MainWindowSettings = {this, actPakets, actChangeAddrDev};
    FormCreate();
}

TMainForm::~TMainForm()
{
    // FormDestroy guards itself with destroyed_, so an earlier call is not repeated here.
    FormDestroy();
    if (MainWindowSettings.window == this)
        MainWindowSettings = {};
    if (MainForm == this)
        MainForm = nullptr;
    delete ui;
}

void TMainForm::setUpPictures()
{
    struct CommandPictures {
        QAction *command;
        int menuImage;
        int toolBarImage;
        const char *buttonName;
    };
    // Each command's menu and tool bar picture indices and the object name of its tool button.
    // actAbout gets no pictures and no button name; actExportExcel is not in the list.
    const CommandPictures commands[] = {
        {actNewFile, 0, 0, "btnNewFile"},
        {actOpenFile, 1, 1, "btnOpenFile"},
        {actSaveFile, 2, 2, "btnSaveFile"},
        {actRead, 3, 3, "btnRead"},
        {actWrite, 4, 4, "btnWrite"},
        {actUsersManual, 5, 5, "ToolButton4"},
        {actAbout, -1, -1, nullptr},
        {actSettings, 9, 8, "btnSettings"},
        {actPakets, 10, 9, "btnShowPakets"},
        {actChangeAddrDev, 11, 11, "ToolButton5"},
        {actExportWord, 12, 14, "ToolButton7"},
    };
    for (const CommandPictures &entry : commands) {
        entry.command->setIcon(commandIcon(entry.menuImage, entry.toolBarImage));
        if (!entry.buttonName)
            continue;
        // Only commands placed on the tool bar have a button. The rest keep just their icon.
        if (QWidget *button = ToolBar->widgetForAction(entry.command)) {
            button->setObjectName(QString::fromLatin1(entry.buttonName));
            button->setFixedSize(41, 38);
        }
    }
    if (QWidget *wordButton = ToolBar->widgetForAction(actExportWord))
        wordButton->installEventFilter(new HintSwallower(wordButton));
    ToolBar->setStyleSheet(
        QStringLiteral("QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #DDEDFE, stop:1 #81A9E2);"
                       " border: 1px solid #81A9E2; }"
                       "QToolButton:hover { background: #FFD091; border: 1px solid #E0A040; }"));
}

void TMainForm::bindHandlers()
{
    BindCommand(miExit, [this] { miExitClick(); });
    // Connected directly rather than through BindCommand, so the item's enabled state is left as
    // the form set it.
    connect(miStatusBar, &QAction::triggered, this, [this] { ExceptionGuard::run([this] { miStatusBarClick(); }); });
    BindCommand(actUsersManual, [this] { actUsersManualExecute(); });
    BindCommand(actExportExcel, [this] { actExportExcelExecute(); });
    BindCommand(N23, [this] { N23Click(); });
    BindCommand(actAbout, [this] { actAboutExecute(); });
    BindCommand(actSettings, [this] { actSettingsExecute(); });
    BindCommand(actPakets, [this] { actPaketsExecute(); });
    BindCommand(actRead, [this] { actReadExecute(); });
    BindCommand(actWrite, [this] { actWriteExecute(); });
    setUpDocumentCommands();
    BindCommand(actExportWord, [this] { actExportWordExecute(); });
    BindCommand(actChangeAddrDev, [this] { actChangeAddrDevExecute(); });
    // The pop-up's items are enabled each time the menu opens.
    BindCommand(
        ChangeAddrDevice, [this] { ChangeAddrDeviceClick(); }, false);
    BindCommand(
        ChangeAddrSense, [this] { ChangeAddrSenseClick(); }, false);
    BindCommand(
        ChangeAddrModule, [this] { ChangeAddrModuleClick(); }, false);
    BindCommand(
        DefaultSettings_Tornel_A, [this] { DefaultSettings_Tornel_AClick(); }, false);
    ExceptionGuard::connect(Timer1, &Timer::timeout, this, [this] { Timer1Timer(); });
}

void TMainForm::BindCommand(QAction *command, std::function<void()> handler, bool enabled)
{
    // The handler is copied into the lambda, and each trigger runs it inside ExceptionGuard::run.
    connect(command, &QAction::triggered, this, [handler] { ExceptionGuard::run(handler); });
    command->setEnabled(enabled);
}

void TMainForm::FormCreate()
{
    // The link libraries and the settings are loaded before the hidden key buffer tree is made;
    // FormDestroy disconnects the link, unloads the libraries and saves the settings.
    UsbCan.LoadDll();
    CKeyDll().Load();
    CSettings().Load();
    KeyBuffer = new RecordTreeView(this);
    KeyBuffer->setObjectName(QStringLiteral("KeyBuffer"));
    KeyBuffer->setVisible(false);
}

void TMainForm::FormDestroy()
{
    // destroyed_ turns a second call into a no-op, so the link is closed and the settings are
    // saved once, whether the call comes first from the destructor or from elsewhere.
    if (destroyed_)
        return;
    destroyed_ = true;
    UsbCan.Disconnect();
    UsbCan.UnloadDll();
    CKeyDll().Unload();
    // A settings file that cannot be written is reported; shutting down goes on.
    ExceptionGuard::run([] { CSettings().Save(); });
    // KeyBuffer is a child of the window. Deleting it here, before the window's own clean-up,
    // leaves a null pointer behind.
    delete KeyBuffer;
    KeyBuffer = nullptr;
}

QString TMainForm::StatusText() const
{
    return statusPanel_->text();
}

void TMainForm::SetStatusText(const QString &text)
{
    statusPanel_->setText(text);
}

// depth limits how many ownership levels below root are searched; PageControlChange passes 3 to
// reach a page's grid.
QObject *TMainForm::FindControlByName(const QString &name, const QObject *root, int32_t depth) const
{
    return Ownership::findByName(name, root, depth);
}

void TMainForm::showDeviceInCaption(const TreeNode *device, int32_t address)
{
    setWindowTitle(Caption + QStringLiteral("    прибор ") + device->text + QStringLiteral("  Адрес-") +
                   QString::number(address));
}

// Rebuilds every page for the device node. With withData, each page also gets its matching table
// of the data node, and DataChanges collects notes on tables found on only one side.
void TMainForm::BuildPages(TreeNode *device, TreeNode *data, bool withData)
{
    PageNumbers.clear();
    LoopCount = 0;
    DataChanges.clear();
    const CDevice *deviceRecord = device->record<CDevice>();
    // A device node without a device record shows address 0.
    CurrentDeviceAddress = deviceRecord ? deviceRecord->device_addr : 0;
    showDeviceInCaption(device, CurrentDeviceAddress);

    buildingPages_ = true;
    // Restore clears buildingPages_ however the function leaves, by return or by exception, so
    // page switches are handled again afterwards.
    struct Restore {
        bool &flag;
        ~Restore() { flag = false; }
    } restore{buildingPages_};

    // Freeing the pages while buildingPages_ is set keeps the tab changes this causes from running
    // PageControlChange.
    FreePages();

    // Each table takes the data's table of its name and its place among the tables of that name.
    NamePlaces::Matcher dataTables(withData ? data : nullptr);
    for (TreeNode *table = device->firstChild(); table; table = table->nextSibling()) {
        auto *page = new QWidget;
        // Owned by PageControl, so a name lookup from PageControl finds the page at the first
        // level.
        Ownership::own(PageControl, page);
        // A table's name is data: doubled, an "&" shows as written instead of marking a shortcut.
        PageControl->addTab(page, QString(table->text).replace(u'&', QStringLiteral("&&")));

        // next is called for every table, built or not, so the place count among tables of the
        // same name stays in order.
        const NamePlaces::Matcher::Match match = dataTables.next(table);

        const CTable *tableRecord = table->record<CTable>();
        const QString type = tableRecord ? tableRecord->type : QString();
        int image = -1;
        void (TMainForm::*builder)(QWidget *, TreeNode *, TreeNode *, bool) = nullptr;
        if (type == QLatin1String("table")) {
            image = TablePageImage;
            builder = &TMainForm::BuildParameterPage;
        } else if (type == QLatin1String("key")) {
            image = KeyPageImage;
            builder = &TMainForm::BuildKeyPage;
        } else if (type == QLatin1String("pass")) {
            image = PasswordPageImage;
            builder = &TMainForm::BuildPasswordPage;
        }
        // A table of unknown type still gets a tab, with tag 0, no icon, no name and no contents.
        page->setProperty("tag", 0);
        if (!builder)
            continue;
        PageControl->setTabIcon(PageControl->indexOf(page), Pictures::menuIcon(image));
        // PageCounter is not reset between builds, so page numbers keep rising: if the first build
        // numbered three pages 1 to 3, the next build numbers its pages from 4.
        ++PageCounter;
        const int number = PageCounter;
        page->setObjectName(QStringLiteral("ts") + QString::number(number));
        page->setProperty("tag", number);
        (this->*builder)(page, table, match.node, withData);
        PageNumbers.append(number);
        // A note is made only for a built page that got no data table. The third argument tells
        // NotInData whether the match outcome was Unclear.
        if (withData && !match.node)
            if (const QString note =
                    DataTableNotes::NotInData(table, data, match.outcome == NamePlaces::Matcher::Outcome::Unclear);
                !note.isEmpty())
                DataChanges << note;
    }
    // Data tables that no device table took are noted once, after the loop.
    if (withData)
        DataChanges << DataTableNotes::LeftOver(device, dataTables.leftOver());
    // With no tabs at all, ActivePageNumber keeps its old value.
    if (PageControl->count() > 0)
        ActivePageNumber = PageControl->currentWidget()->property("tag").toInt();
    NotePagesUnchanged();
}

void TMainForm::FreePages()
{
    // Deleting a tab's widget removes its tab, so index 0 holds the next page until none remain.
    while (PageControl->count() > 0)
        delete PageControl->widget(0);
}

void TMainForm::PageControlChange()
{
    // Committed while ActivePageNumber still names the page being left.
    CommitOpenEditor();
    SetStatusText(QString());
    if (QWidget *page = PageControl->currentWidget())
        ActivePageNumber = page->property("tag").toInt();
    // -1 for both clears the grid selection.
    SelColumn = -1;
    SelRow = -1;
    // Finds the new page's grid lvQ<N> up to three levels under PageControl and repaints it at
    // once, so the cleared selection shows. A page without such a grid skips this.
    if (auto *grid = qobject_cast<QWidget *>(
            FindControlByName(QStringLiteral("lvQ") + QString::number(ActivePageNumber), PageControl, 3)))
        grid->repaint();
}

void TMainForm::miExitClick()
{
    close();
}

void TMainForm::miStatusBarClick()
{
    StatusBar->setVisible(miStatusBar->isChecked());
}

void TMainForm::actUsersManualExecute()
{
    // The shell's answer is not looked at: a missing manual opens nothing.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(StartDir).filePath(QStringLiteral("docs/users_manual.pdf"))));
}

// The Excel export is a command without work: no menu item or button offers it.
void TMainForm::actExportExcelExecute()
{
}

// Runs each time the page pop-up opens. The three address items need an open link, and the
// default-settings item also needs a current device whose device_id is 14.
void TMainForm::PopupMenu1Popup()
{
    const bool connected = UsbCan.Connected;
    ChangeAddrDevice->setEnabled(connected);
    ChangeAddrSense->setEnabled(connected);
    ChangeAddrModule->setEnabled(connected);
    // No current device, or one without a device record, leaves the default-settings item
    // disabled.
    const CDevice *device = CurrentDevice ? CurrentDevice->record<CDevice>() : nullptr;
    DefaultSettings_Tornel_A->setEnabled(connected && device && device->device_id == 14);
}
