/*
 * Runs the service window's device list and the controls that act on the chosen entry. On first
 * show it opens the link if that was closed and broadcasts a search; a timer then collects the
 * replies into the tree and puts the count in status panel 0. Choosing an entry first disables
 * every device control. It then enables the device address group, the detector and module groups
 * for models that have them, and the command buttons, and asks the device for its firmware
 * version. commandTarget gates each command on a chosen entry, an open link and a bus address in
 * range. Closing releases both programming buttons so a running automatic increment ends, and it
 * stops the search.
 */
#include "service/ChengeAddresDeviceForm.h"

#include "app/LoadingForm.h"
#include "app/MessageDialog.h"
#include "catalogue/Action.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/DeviceSearch.h"
#include "catalogue/RecordTreeView.h"
#include "link/FrameText.h"
#include "link/Progress.h"
#include "link/UsbCan.h"
#include "platform/CentreOnOwner.h"
#include "platform/ExceptionGuard.h"
#include "platform/SpeedButtonGroup.h"
#include "platform/SpinEdit.h"
#include "platform/Tahoma.h"
#include "platform/Timer.h"
#include "service/EventLogReaders.h"
#include "service/ServiceTexts.h"
#include "ui_ChengeAddresDeviceForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace {

// How long a device has to tell its firmware version.
constexpr uint32_t VersionTimeoutMs = 2000;
// The version reply's data bytes up to d3.
constexpr uint8_t VersionReplyLength = 4;

QString deviceCount(int count)
{
    return QStringLiteral("Всего приборов - ") + QString::number(count);
}

} // namespace

TChengeAddresDeviceForm::TChengeAddresDeviceForm(QWidget *owner) : QDialog(owner), ui(new Ui::TChengeAddresDeviceForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    setFont(Tahoma::font(8));

    GroupBox_NameDevice = ui->GroupBox_NameDevice;
    tvDevice = ui->tvDevice;
    RadioGroup1 = ui->RadioGroup1;
    SpeedButton1 = ui->SpeedButton1;
    GroupBox1 = ui->GroupBox1;
    Label_ver = ui->Label_ver;
    GroupBox_AddrDev = ui->GroupBox_AddrDev;
    StaticText_AddrDev = ui->StaticText_AddrDev;
    CSpinEdit_NewAddrDev = ui->CSpinEdit_NewAddrDev;
    btnSaveAddrDev = ui->btnSaveAddrDev;
    GroupBox_AddrDet = ui->GroupBox_AddrDet;
    StaticText_OldAddrDet = ui->StaticText_OldAddrDet;
    StaticText_NewAddrDet = ui->StaticText_NewAddrDet;
    CSpinEdit_OldAddrDet = ui->CSpinEdit_OldAddrDet;
    CSpinEdit_NewAddrDet = ui->CSpinEdit_NewAddrDet;
    sbSaveAddrDet = ui->sbSaveAddrDet;
    cbAutoIncAddrDet = ui->cbAutoIncAddrDet;
    GroupBox_AddrMod = ui->GroupBox_AddrMod;
    StaticText_OldAddrMod = ui->StaticText_OldAddrMod;
    StaticText_NewAddrMod = ui->StaticText_NewAddrMod;
    CSpinEdit_OldAddrMod = ui->CSpinEdit_OldAddrMod;
    CSpinEdit_NewAddrMod = ui->CSpinEdit_NewAddrMod;
    sbSaveAddrMod = ui->sbSaveAddrMod;
    cbAutoIncAddrMod = ui->cbAutoIncAddrMod;
    GroupBox_SpecCommand = ui->GroupBox_SpecCommand;
    btnRestart = ui->btnRestart;
    btnArchive = ui->btnArchive;
    btnDefSettings = ui->btnDefSettings;
    btnClose = ui->btnClose;
    StatusBar = ui->StatusBar;

    // One LineGroup per side lets a single set of handlers serve both through group(kind). The
    // detector group has its own invalid-address text; the module group uses the common one.
    detectors_ = {ServiceFrames::LineDevice::Detector,
                  QStringLiteral("извещателя"),
                  GroupBox_AddrDet,
                  StaticText_OldAddrDet,
                  StaticText_NewAddrDet,
                  CSpinEdit_OldAddrDet,
                  CSpinEdit_NewAddrDet,
                  sbSaveAddrDet,
                  cbAutoIncAddrDet,
                  QStringLiteral("Выбранный адрес не является корректным.")};
    modules_ = {ServiceFrames::LineDevice::Module,
                QStringLiteral("модуля"),
                GroupBox_AddrMod,
                StaticText_OldAddrMod,
                StaticText_NewAddrMod,
                CSpinEdit_OldAddrMod,
                CSpinEdit_NewAddrMod,
                sbSaveAddrMod,
                cbAutoIncAddrMod,
                ServiceTexts::InvalidAddress};

    tvDevice->setFont(Tahoma::font(12));
    tvDevice->setHeaderHidden(true);
    QFont versionFont = Label_ver->font();
    versionFont.setBold(true);
    Label_ver->setFont(versionFont);
    // Panel 0 carries the device count and is as wide as the list's box. Panel 1 carries search
    // and programming progress.
    for (int panel = 0; panel < 2; ++panel) {
        statusPanels_[panel] = new QLabel(StatusBar);
        statusPanels_[panel]->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        statusPanels_[panel]->setAlignment(Qt::AlignCenter);
        StatusBar->addWidget(statusPanels_[panel], panel);
    }
    statusPanels_[0]->setFixedWidth(GroupBox_NameDevice->width());
    SetStatusText(0, deviceCount(0));

    // The timer stays off until FindCanDevices has sent a broadcast successfully; only there is it
    // switched on.
    TimerFindCanDevices = new Timer(this);
    TimerFindCanDevices->setObjectName(QStringLiteral("TimerFindCanDevices"));
    TimerFindCanDevices->setEnabled(false);
    TimerFindCanDevices->setInterval(DeviceSearch::IntervalMs);

    // Captured once, so FormShow and closeWindow know whether this window must open and later
    // close the link.
    FWasConnected = UsbCan.Connected;

    ExceptionGuard::connect(TimerFindCanDevices, &Timer::timeout, this, [this] { TimerFindCanDevicesTimer(); });
    ExceptionGuard::connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    // Both sort buttons share one handler, which reads the checked index itself.
    for (int index = 0; index < 2; ++index)
        ExceptionGuard::connect(sortButton(index), &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
    // Choosing an entry, with the mouse or the keys, and clicking the chosen one again.
    ExceptionGuard::connect(tvDevice->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // Sorting keeps the chosen entry and may move the current index, and closing may change it
        // too; neither counts as a user's choice.
        if (!closing_ && !sorting_)
            tvDeviceClick();
    });
    // currentChanged says nothing when the already chosen entry is clicked again; the viewport
    // filter catches that case.
    tvDevice->viewport()->installEventFilter(this);
    ExceptionGuard::connect(btnArchive, &QPushButton::clicked, this, [this] { btnArchiveClick(); });
    ExceptionGuard::connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });

    ExceptionGuard::connect(btnSaveAddrDev, &QPushButton::clicked, this, [this] { btnSaveAddrDevClick(); });
    ExceptionGuard::connect(sbSaveAddrDet, &QPushButton::clicked, this, [this] { sbSaveAddrDetClick(); });
    ExceptionGuard::connect(sbSaveAddrMod, &QPushButton::clicked, this, [this] { sbSaveAddrModClick(); });
    GroupSpeedButtons({sbSaveAddrDet, sbSaveAddrMod});
    // A box ticked or unticked by code acts as one the user clicked.
    ExceptionGuard::connect(cbAutoIncAddrDet, &QCheckBox::toggled, this, [this] { cbAutoIncAddrDetClick(); });
    ExceptionGuard::connect(cbAutoIncAddrMod, &QCheckBox::toggled, this, [this] { cbAutoIncAddrModClick(); });
    ExceptionGuard::connect(btnDefSettings, &QPushButton::clicked, this, [this] { btnDefSettingsClick(); });
    ExceptionGuard::connect(btnRestart, &QPushButton::clicked, this, [this] { btnRestartClick(); });

    CentreOnOwner(*this);
}

TChengeAddresDeviceForm::~TChengeAddresDeviceForm()
{
    // Only the generated ui object is freed here; setupUi made the widgets children of the dialog,
    // which frees them.
    delete ui;
}

QRadioButton *TChengeAddresDeviceForm::sortButton(int index) const
{
    // Any index other than 0 yields the second button, e.g. sortButton(5) gives Item1.
    return index == 0 ? ui->RadioGroup1Item0 : ui->RadioGroup1Item1;
}

int TChengeAddresDeviceForm::RadioGroup1ItemIndex() const
{
    for (int index = 0; index < 2; ++index)
        if (sortButton(index)->isChecked())
            return index;
    // Neither button is checked until a first sort order is chosen.
    return -1;
}

void TChengeAddresDeviceForm::SetRadioGroup1ItemIndex(int index)
{
    // Out-of-range indexes and the order already chosen do nothing, so no needless re-sort
    // happens.
    if (index < 0 || index > 1 || index == RadioGroup1ItemIndex())
        return;
    sortButton(index)->setChecked(true);
    // setChecked by code does not emit clicked, so the sort is run here explicitly.
    RadioGroup1Click();
}

QString TChengeAddresDeviceForm::StatusText(int panel) const
{
    // `panel` must be 0 or 1; the array holds just two labels and nothing checks the range.
    return statusPanels_[panel]->text();
}

void TChengeAddresDeviceForm::SetStatusText(int panel, const QString &text)
{
    statusPanels_[panel]->setText(text);
}

void TChengeAddresDeviceForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window opens once; showing it again after a minimise is no new opening.
    if (shown_)
        return;
    shown_ = true;
    ExceptionGuard::run([this] { FormShow(); });
}

void TChengeAddresDeviceForm::FormShow()
{
    // When connecting fails, the search timer stays off and the list stays empty.
    if (!FWasConnected && Progress::connectLink() != 0) {
        TimerFindCanDevices->setEnabled(false);
        return;
    }
    FindCanDevices();
}

void TChengeAddresDeviceForm::DisableDeviceControls()
{
    // The previous device's version must not remain shown. Groups with a running automatic
    // increment are skipped by enableLineGroup.
    Label_ver->clear();
    for (QWidget *control :
         std::initializer_list<QWidget *>{GroupBox_AddrDev, StaticText_AddrDev, CSpinEdit_NewAddrDev, btnSaveAddrDev,
                                          GroupBox_SpecCommand, btnDefSettings, btnRestart, btnArchive})
        control->setEnabled(false);
    enableLineGroup(detectors_, false);
    enableLineGroup(modules_, false);
}

void TChengeAddresDeviceForm::FindCanDevices()
{
    DisableDeviceControls();
    // The list is emptied before the broadcast so the replies rebuild it from scratch.
    tvDevice->Items()->clear();
    Progress::show(QStringLiteral("Поиск приборов на CAN-линии..."), smCloseNow);
    // A failed broadcast leaves the timer off, so no replies are collected.
    if (DeviceSearch::sendBroadcast(QDateTime::currentDateTime()) != 0) {
        TimerFindCanDevices->setEnabled(false);
        return;
    }
    // Fresh records: every catalogue device gets its address from the file again.
    if (ConfigForm)
        ConfigForm->LoadXmlToTree(TConfigForm::CatalogueFileName(), ConfigForm->tvConfig);
    TimerFindCanDevices->setEnabled(true);
}

void TChengeAddresDeviceForm::TimerFindCanDevicesTimer()
{
    // collectReplies adds entries to the tree and advances FTotalPakets. Its progress text goes to
    // panel 1 unless the text a finished run ended with is being held.
    DeviceSearch::collectReplies(*tvDevice->Items(), FTotalPakets, [this](const QString &text) {
        if (!holdingRunStatus_)
            SetStatusText(1, text);
    });
    // The count covers top-level entries of the tree.
    SetStatusText(0, deviceCount(tvDevice->Items()->topCount()));
}

void TChengeAddresDeviceForm::SpeedButton1Click()
{
    // The count is reset before the new search so a stale number never stands beside an empty
    // list.
    SetStatusText(0, deviceCount(0));
    FindCanDevices();
}

void TChengeAddresDeviceForm::RadioGroup1Click()
{
    // Sorting keeps the chosen entry chosen; that is no new choice.
    sorting_ = true;
    // When no order is chosen yet, -1 is passed.
    DeviceSearch::sortEntries(tvDevice, RadioGroup1ItemIndex());
    sorting_ = false;
}

std::optional<TChengeAddresDeviceForm::Entry> TChengeAddresDeviceForm::selectedEntry() const
{
    const TreeNode *entry = tvDevice->Selected();
    if (!entry)
        return std::nullopt;
    // The address parsed from the entry text counts from 1; Entry keeps it counted from 0. A
    // parsed 5 gives busAddress 4, and a parsed 0 gives -1, which commandTarget rejects.
    return Entry{DeviceSearch::entryName(entry->text), DeviceSearch::entryAddress(entry->text) - 1};
}

void TChengeAddresDeviceForm::enableLineGroup(const LineGroup &group, bool enabled)
{
    // A group whose run is going keeps its state: neither DisableDeviceControls nor a new choice
    // touches it until the run clears `running`.
    if (group.running)
        return;
    for (QWidget *control :
         std::initializer_list<QWidget *>{group.group, group.oldText, group.newText, group.oldAddress, group.newAddress,
                                          group.button, group.autoIncrement})
        control->setEnabled(enabled);
}

void TChengeAddresDeviceForm::showLineGroup(const LineGroup &group, const QString &modelName, bool chosenNow)
{
    const bool detectors = group.kind == ServiceFrames::LineDevice::Detector;
    // The range depends on model and kind. TornelA gives detectors 99 and modules 40, while
    // TornelASPTA gives 30 for both.
    int maximum = 0;
    if (modelName == ServiceFrames::TornelA)
        maximum = detectors ? 99 : 40;
    else if (modelName == ServiceFrames::TornelASPTA)
        maximum = 30;
    // Other models have no such group: it keeps its last caption and range.
    if (maximum == 0 || group.running)
        return;
    enableLineGroup(group, true);
    group.group->setTitle(QStringLiteral("Смена адреса %1 (%2)").arg(group.what, modelName));
    // setMaximum clamps a larger current value. With chosenNow both edits jump to the maximum,
    // e.g. 99 for TornelA detectors. showChosenDevice passes false so the values a run left stay.
    for (SpinEdit *spin : {group.oldAddress, group.newAddress}) {
        spin->setMaximum(maximum);
        if (chosenNow)
            spin->setValue(maximum);
    }
}

void TChengeAddresDeviceForm::showChosenDevice(const LineGroup &group)
{
    // The group is disabled first so that it stays off when the entry chosen now has a model
    // without such a group.
    enableLineGroup(group, false);
    if (const std::optional<Entry> entry = selectedEntry())
        showLineGroup(group, entry->modelName, false);
}

void TChengeAddresDeviceForm::tvDeviceClick()
{
    // Everything goes off first, so a click that leaves no entry chosen leaves no device control
    // enabled.
    DisableDeviceControls();
    const std::optional<Entry> entry = selectedEntry();
    if (!entry)
        return;
    // autoIncrementToggled checks the firmware of this model against FVerMajor, FVerMinor and
    // FVerBuild, which requestVersion below fills.
    FDeviceName = entry->modelName;
    for (QWidget *control :
         std::initializer_list<QWidget *>{GroupBox_AddrDev, StaticText_AddrDev, CSpinEdit_NewAddrDev, btnSaveAddrDev})
        control->setEnabled(true);
    showLineGroup(detectors_, FDeviceName, true);
    showLineGroup(modules_, FDeviceName, true);
    for (QWidget *control : std::initializer_list<QWidget *>{GroupBox_SpecCommand, btnRestart, btnDefSettings})
        control->setEnabled(true);
    // The archive is offered only for models with an event-log reader.
    btnArchive->setEnabled(HasEventLogReader(FDeviceName));

    // The spin edit counts from 1, so bus address 4 shows as 5.
    CSpinEdit_NewAddrDev->setValue(entry->busAddress + 1);
    requestVersion(uint8_t(entry->busAddress));
    // requestVersion overwrites the label, so the model name is prefixed only after it returns.
    Label_ver->setText(FDeviceName + QStringLiteral("   ") + Label_ver->text());
}

void TChengeAddresDeviceForm::requestVersion(uint8_t busAddress)
{
    // A device that does not answer has no version: the last device's must not stand for it.
    FVerMajor = FVerMinor = FVerBuild = 0;
    // Clearing the log means the wait sees only frames that arrive after this request. A found
    // value n names Log[n-1], and 0 means no reply.
    UsbCan.Log.clear();
    Label_ver->setText(QStringLiteral("-"));
    // When the send fails, the label keeps "-" and the version stays 0.0.0.
    if (UsbCan.Send(ServiceFrames::versionRequest(busAddress)) != 0)
        return;
    // A frame too short to carry d1 to d3 tells no version: the wait looks past it.
    const int found = CAction().WaitAnswer(ServiceFrames::VersionReplyMark, 0xFF, busAddress, 0x00, -1, -1, -1, -1, -1,
                                           -1, -1, -1, VersionTimeoutMs, VersionReplyLength);
    // No matching reply came within VersionTimeoutMs (2 seconds).
    if (found == 0) {
        Label_ver->setText(QStringLiteral("версия неопределена"));
        return;
    }
    const TPaket &reply = UsbCan.Log[found - 1];
    // Bytes d1 to d3 hold major, minor and build: 3, 0 and 11 show as "3.0.11".
    FVerMajor = reply.Data[1];
    FVerMinor = reply.Data[2];
    FVerBuild = reply.Data[3];
    Label_ver->setText(QStringLiteral("%1.%2.%3").arg(FVerMajor).arg(FVerMinor).arg(FVerBuild));
}

// The checks run in order: chosen entry, open link, range. btnSaveAddrDev passes 126, so an entry
// at bus address 127 gets the invalid-address message there. A parsed address of 0 gives -1, which
// fails every range check.
std::optional<TChengeAddresDeviceForm::Entry> TChengeAddresDeviceForm::commandTarget(const QString &invalidAddress,
                                                                                     int32_t highestBusAddress) const
{
    const std::optional<Entry> entry = selectedEntry();
    if (!entry) {
        ShowMessageDialog(ServiceTexts::NoDeviceChosen, dkInformation, dbOK);
        return std::nullopt;
    }
    if (!UsbCan.Connected)
        return std::nullopt;
    if (entry->busAddress < 0 || entry->busAddress > highestBusAddress) {
        ShowMessageDialog(invalidAddress, dkError, dbOK);
        return std::nullopt;
    }
    return entry;
}

void TChengeAddresDeviceForm::btnArchiveClick()
{
    const std::optional<Entry> entry = commandTarget(ServiceTexts::InvalidAddress);
    if (!entry)
        return;
    FDeviceName = entry->modelName;
    // The event-log reader gets the 0-based bus address as hexadecimal byte text.
    OpenEventLogReader(this, FDeviceName, FrameText::hexByte(entry->busAddress));
}

void TChengeAddresDeviceForm::btnCloseClick()
{
    closeWindow();
}

void TChengeAddresDeviceForm::reject()
{
    closeWindow();
}

void TChengeAddresDeviceForm::closeWindow()
{
    // Later calls, e.g. Esc after "Закрыть", do nothing.
    if (closing_)
        return;
    closing_ = true;
    // Released buttons end a running automatic increment at its next look at them; the window
    // lives on until that handler has returned.
    sbSaveAddrDet->setChecked(false);
    sbSaveAddrMod->setChecked(false);
    TimerFindCanDevices->setEnabled(false);
    // The link is closed only when it was not open as the window was made.
    if (!FWasConnected)
        UsbCan.Disconnect();
    done(drCancel);
}

void TChengeAddresDeviceForm::holdRunStatus()
{
    if (holdingRunStatus_)
        return;
    holdingRunStatus_ = true;
    // An application-wide filter is needed because a press on any widget of the window must end
    // the hold, not just a press on the list.
    qApp->installEventFilter(this);
}

bool TChengeAddresDeviceForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses in widgets whose top-level window is this dialog end the hold, and the filter
    // is removed at once. The event itself still passes on.
    if (holdingRunStatus_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) &&
        watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        holdingRunStatus_ = false;
        qApp->removeEventFilter(this);
    }
    if (watched == tvDevice->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The entry current at press time is recorded; the release compares against it.
            pressedOn_ = tvDevice->currentIndex();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            const QModelIndex clicked = tvDevice->indexAt(at);
            // A click that chose another entry has asked already.
            if (clicked.isValid() && clicked == pressedOn_ && clicked == tvDevice->currentIndex())
                ExceptionGuard::run([this] { tvDeviceClick(); });
            // Cleared so a later release without a press here cannot match a stale index.
            pressedOn_ = QModelIndex();
        }
    }
    // Events are never consumed, so clicks and keys still reach the tree and the other widgets.
    return QDialog::eventFilter(watched, event);
}
