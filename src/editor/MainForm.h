#pragma once

#include "catalogue/RecordTree.h"
#include "platform/Timer.h"

#include <QAction>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class CParam;
class ParameterGrid;
class QFileDialog;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class RecordTreeView;

namespace Ui {
class TMainForm;
}

// A key of a device by its number there, with the name a key page gives it.
struct DeviceKey {
    int32_t number = 0;
    QString name;
};

// The editor of one device's configuration: one page per table of the shown catalogue device.
// Handlers of the editor, exchange, service and export subsystems are members of this window;
// each subsystem defines its own in its own folder.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *owner = nullptr);
    ~TMainForm() override;

    // --- designed controls (from the layout) ---
    QTabWidget *PageControl = nullptr;
    QToolBar *ToolBar = nullptr;
    QStatusBar *StatusBar = nullptr;
    QMenu *PopupMenu1 = nullptr;
    Timer *Timer1 = nullptr; // the configuration read timer
    QAction *actNewFile = nullptr;
    QAction *actOpenFile = nullptr;
    QAction *actSaveFile = nullptr;
    QAction *actRead = nullptr;
    QAction *actWrite = nullptr;
    QAction *actUsersManual = nullptr;
    QAction *actAbout = nullptr;
    QAction *actSettings = nullptr;
    QAction *actPakets = nullptr;
    QAction *actChangeAddrDev = nullptr;
    QAction *actExportWord = nullptr;
    QAction *actExportExcel = nullptr;
    QAction *miExit = nullptr;
    QAction *miStatusBar = nullptr;
    QAction *N23 = nullptr;
    QAction *ChangeAddrDevice = nullptr;
    QAction *ChangeAddrSense = nullptr;
    QAction *ChangeAddrModule = nullptr;
    QAction *DefaultSettings_Tornel_A = nullptr;
    QFileDialog *OpenDialog = nullptr; // each offers the file chosen last again
    QFileDialog *SaveDialog = nullptr; // its own overwrite question is off: Save asks

    // --- the window's state, read and written by the subsystems ---
    QList<int32_t> PageNumbers;
    int32_t PageCounter = 0;
    int32_t ActivePageNumber = 0;
    int32_t SelColumn = 0;
    int32_t SelRow = 0;
    int32_t CellRect[4] = {0, 0, 0, 0};
    bool KeyboardNav = false;
    int32_t MaxKeyCount = 0;
    int32_t PasswordCount = 0;
    QString StartDir;
    TreeNode *CurrentDevice = nullptr;
    int32_t LoopCount = 0;
    RecordTreeView *KeyBuffer = nullptr;
    int32_t SelColumnValue = 0;
    // The shown device's own address: the one its pages were read from, opened for or written
    // to. Its catalogue record holds an address too, but a search of the line stores there the
    // address of whichever device of its type answered last.
    int32_t CurrentDeviceAddress = 0;
    // The keys the last read of each address found there, with the device read (name, version):
    // a write asks about them and its read-back asks for them again.
    struct DeviceKeys {
        QString device;
        QString version;
        int32_t address = 0;
        QList<DeviceKey> keys;
    };
    QList<DeviceKeys> LastReadKeys;
    // What the last BuildPages had to change in the data it was given to show it on the pages
    // (a file made for another catalogue), one sentence each: Open tells the user.
    QStringList DataChanges;

    // --- start-up, shut-down, page framework ---
    void FormCreate();
    void FormDestroy();
    void BuildPages(TreeNode *device, TreeNode *data, bool withData);
    // Frees every page with all controls on it.
    void FreePages();
    void PageControlChange();
    QObject *FindControlByName(const QString &name, const QObject *root, int32_t depth) const;

    // Page builders: each fills a new page for one catalogue table (the data table is none
    // when no values are given for it).
    void BuildParameterPage(QWidget *page, TreeNode *table, TreeNode *dataTable, bool withData);
    void BuildKeyPage(QWidget *page, TreeNode *table, TreeNode *dataTable, bool withData);
    void BuildPasswordPage(QWidget *page, TreeNode *table, TreeNode *dataTable, bool withData);
    // The text a list row's cell shows for a value: the name of the first item whose value
    // equals it as an integer; any other value, or any row of another kind, as it is.
    QString ValueToItemName(const CParam &row, const QString &value) const;
    // The value a list row's cell holds for a text a file stores: the value of the first item of
    // that name, where that value shows as the name again; a number, any other text, and any row
    // of another kind, as it is.
    QString ItemNameToValue(const CParam &row, const QString &text) const;

    // --- parameter grids: the current cell, its quick change and the cell editors ---
    void lvQMouseDown(ParameterGrid *grid, const QPoint &screenPosition);
    void lvQKeyDown(ParameterGrid *grid, int key, Qt::KeyboardModifiers modifiers);
    void lvQDblClick(ParameterGrid *grid);
    // Takes the current cell from the mouse (unless the keyboard moved it last) and shows it in
    // the status bar.
    void lvQSelectItem(ParameterGrid *grid, const QPoint &mouseScreenPosition);
    void editExit(QObject *sender);
    void editKeyDown(QObject *sender, int key);
    void meditExit(QObject *sender);
    void meditKeyDown(QObject *sender, int key);
    void udOnUpClick(QObject *sender);
    void udOnDownClick(QObject *sender);
    void cbChange(QObject *sender);
    void cbExit(QObject *sender);
    void cbKeyDown(QObject *sender, int key);
    // Space on the current cell; `down` with Shift.
    void EditCell(ParameterGrid *grid, bool down);
    void CalcCellRect();
    int GridXToScreen(int x) const;
    int GridYToScreen(int y) const;
    // Commits whatever is being edited on the pages: an open cell editor writes its value into
    // its cell and closes, a spin edit being typed into takes its value. Every command that
    // reads, replaces or sends the pages calls it first: menus and tool buttons take no focus,
    // so an editor would otherwise still hold the last edit.
    void CommitOpenEditor();

    // --- configuration documents: New, Open, Save and the .DEV writer ---
    void actNewFileExecute();
    void actOpenFileExecute();
    void actSaveFileExecute();
    // The text with every "&", double quotation mark, "<" and ">" written as an XML entity.
    static QString XmlEscape(const QString &text);

    // --- key pages ---
    void btnKeyAddClick(QObject *sender);
    void btnKeyRemoveClick(QObject *sender);
    void tvKeyChange(QObject *sender);
    void tvKeyCustomDrawItem(QObject *sender);
    void editKeyNameChange(QObject *sender);
    void editKeyNoChange(QObject *sender);
    void editKeyTypeChange(QObject *sender);
    void editMaKNumberChange(QObject *sender);
    void editKeyNumberChange(QObject *sender);
    void chkHosClick(QObject *sender);
    void chkKeyVz_SnClick(QObject *sender);
    void CSpinKeyLocLevelChange(QObject *sender);
    void btnNumberOnClick(QObject *sender);

    // --- password pages ---
    void tvPassChange(QObject *sender);
    void editAdministratorPasswordChange(QObject *sender);
    void editOperatorPasswordChange(QObject *sender);
    void chkPassDisabledClick(QObject *sender);
    void chkPassAccessClick(QObject *sender);
    void chkPassHosClick(QObject *sender);
    void chkPHosClick(QObject *sender);

    // --- handlers of the menus and the pop-up menu ---
    void miExitClick();
    void miStatusBarClick();
    void actUsersManualExecute();
    void actExportExcelExecute();
    void PopupMenu1Popup();
    void N23Click(); // View > "Конфигурация...": the catalogue window
    void actAboutExecute();
    void actSettingsExecute();
    void actPaketsExecute();

    // --- configuration read ---
    void actReadExecute();
    // Sends the read requests for the device (a top node of the catalogue), waits for its first
    // reply and starts the read timer; the library's code of the last request, 0 when sent or
    // when a command run meanwhile reloaded the catalogue (the read then ends there).
    int RequestConfiguration(TreeNode *device);
    void Timer1Timer();
    // Whether a write's read-back is under way: the pages it replaces stand until it ends.
    bool ReadingBack() const { return readingBack_; }

    // --- configuration write and single keys ---
    void actWriteExecute();
    // Writes the selected key of the sender's page into the device and reads it back.
    void btnKeySaveClick(QObject *sender);
    // Reads the selected key of the sender's page from the device.
    void btnKeyLoadClick(QObject *sender);

    // --- Word export ---
    void actExportWordExecute();

    // --- service commands ---
    void actChangeAddrDevExecute();
    void ChangeAddrDeviceClick();
    void ChangeAddrSenseClick();
    void ChangeAddrModuleClick();
    void DefaultSettings_Tornel_AClick();

    // --- the shown device across catalogue reloads ---
    // A reload frees the catalogue's nodes, the shown device's among them. The device whose
    // pages stand is taken up again from the new catalogue (same name and version, keeping the
    // address it is shown at), so nothing on screen becomes unusable; only a device that has
    // left the catalogue is dropped, and the commands then say so.
    void CatalogueAboutToReload(const TreeNodes *catalogue);
    void CatalogueReloaded(const TreeNodes *catalogue);
    // Whether the pages on screen belong to a device that has left the catalogue.
    bool ShownDeviceLeftCatalogue() const;
    // Gives the shown device's catalogue record the shown device's own address back, after a
    // window that searched the line or offered another address may have stored another there.
    void KeepCurrentDeviceAddress();
    // The pages are now of the device at this address: the record and the caption say so.
    void SetCurrentDeviceAddress(int32_t address);
    // What a command that needs the shown device says when there is none.
    QString NoShownDeviceText() const;

    // --- changes on the pages ---
    // Takes what the pages hold now as what their device or file holds: after they were built
    // (New, Open, Read) and after a Write sent them.
    void NotePagesUnchanged();
    // Whether the pages hold anything changed since: a command that reads the device again
    // would drop it.
    bool PagesChanged() const;

    // The text of status bar panel 0.
    QString StatusText() const;
    void SetStatusText(const QString &text);

    // Binds a command's handler (guarded) and enables it when `enabled`.
    void BindCommand(QAction *command, std::function<void()> handler, bool enabled = true);

private:
    // The read of RequestConfiguration; `readBack` keeps the shown pages until the device has
    // answered.
    int requestConfiguration(TreeNode *device, bool readBack);
    // Ends a read-back: its pages take input again.
    void endReadBack();

    // A shown device by what survives a catalogue reload, with the pages built for it.
    struct ShownDeviceName {
        QString name;
        QString version;
        int32_t address = 0;
        QList<int32_t> pages;
    };

    // Names the device and its address in the caption.
    void showDeviceInCaption(const TreeNode *device, int32_t address);
    // At the end of a read: how many values the pages of `device` show that were not read, and
    // where, in the status bar and a message; nothing when every value was read.
    void tellValuesNotRead(const TreeNode *device);
    void setUpPictures();
    void bindHandlers();
    void setUpDocumentCommands();

    Ui::TMainForm *ui;
    QLabel *statusPanel_ = nullptr;
    bool destroyed_ = false;
    bool buildingPages_ = false;
    // The page that was current at the last change of the page control.
    QPointer<QWidget> shownPage_;
    // Ends a read still collecting when the catalogue it reads into is reloaded.
    QMetaObject::Connection readCatalogueReset_;
    // A write's read-back is under way: its pages stand, disabled, until the device answers.
    bool readingBack_ = false;
    // The frames the adapter had lost when the current read sent its requests.
    uint64_t lostBeforeRead_ = 0;
    // The shown device while the catalogue reloads, and one that left the catalogue while its
    // pages stand.
    std::optional<ShownDeviceName> reloadingDevice_;
    std::optional<ShownDeviceName> departedDevice_;
    // What the pages held when NotePagesUnchanged last ran.
    std::optional<QByteArray> unchangedPages_;
};

extern TMainForm *MainForm;
