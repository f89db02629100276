/*
 * Dialog for choosing a device entry and its bus address from a tree list, optionally filled by a
 * CAN line search. When the caller asks for a search and the adapter is connected, the constructor
 * sends a broadcast, and a timer then polls for replies that become entries in the tree. Choosing
 * an entry copies its name and address into the label and spin edit; editing the address rewrites
 * the entry's text and its CDevice record. Select checks the address, stops the timer, has the
 * configuration form save addresses and closes with drOK; Cancel and closing the window stop the
 * timer and close with drCancel.
 */
#include "catalogue/SelectDeviceForm.h"

#include "app/LoadingForm.h"
#include "app/MessageDialog.h"
#include "app/Pictures.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/DeviceAddress.h"
#include "catalogue/DeviceSearch.h"
#include "catalogue/RecordTreeView.h"
#include "link/UsbCan.h"
#include "platform/ExceptionGuard.h"
#include "platform/SpinEdit.h"
#include "platform/Tahoma.h"
#include "platform/Timer.h"
#include "ui_SelectDeviceForm.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

// The clock supplies the date and time that the search broadcast carries.
TSelectDeviceForm::TSelectDeviceForm(QWidget *owner, bool SearchCan, Clock clock)
    : QDialog(owner), ui(new Ui::TSelectDeviceForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Member pointers to the widgets that setupUi made, used by the handlers below.
    RadioGroup1 = ui->RadioGroup1;
    tvDevice = ui->tvDevice;
    GroupBox1 = ui->GroupBox1;
    LabelNameDev = ui->LabelNameDev;
    CSpinEdit_addrDev = ui->CSpinEdit_addrDev;
    btnSelect = ui->btnSelect;
    btnCancel = ui->btnCancel;
    StatusBar = ui->StatusBar;

    tvDevice->setFont(Tahoma::pixelFont(16));
    tvDevice->recordModel()->setImageProvider([](int index) { return Pictures::treeIcon(index); });
    LabelNameDev->setFont(Tahoma::pixelFont(13, true));
    btnSelect->setIcon(Pictures::buttonIcon(Pictures::ButtonGlyph::Select));
    btnCancel->setIcon(Pictures::buttonIcon(Pictures::ButtonGlyph::Cancel));
    statusPanel_ = new QLabel(StatusBar);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel_->setAlignment(Qt::AlignCenter);
    StatusBar->addWidget(statusPanel_, 1);

    TimerFindCanDevices = new Timer(this);
    TimerFindCanDevices->setObjectName(QStringLiteral("TimerFindCanDevices"));
    // The timer stays off until a broadcast has gone out.
    TimerFindCanDevices->setEnabled(false);
    TimerFindCanDevices->setInterval(DeviceSearch::IntervalMs);

    ExceptionGuard::connect(TimerFindCanDevices, &Timer::timeout, this, [this] { TimerFindCanDevicesTimer(); });
    ExceptionGuard::connect(tvDevice->selectionModel(), &QItemSelectionModel::currentChanged, this,
                            [this] { tvDeviceChange(); });
    ExceptionGuard::connect(CSpinEdit_addrDev, &SpinEdit::valueChanged, this, [this] { CSpinEdit_addrDevChange(); });
    // Both sort buttons share one handler, which reads whichever is checked.
    for (int index = 0; index < 2; ++index)
        ExceptionGuard::connect(sortButton(index), &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
    ExceptionGuard::connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(); });
    // A double click anywhere in the list confirms the chosen entry, beside the entries too.
    tvDevice->viewport()->installEventFilter(this);
    ExceptionGuard::connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    // Without a search the list holds only what callers add through AddDevice.
    if (SearchCan && UsbCan.Connected)
        startSearch(clock);
}

TSelectDeviceForm::~TSelectDeviceForm()
{
    delete ui;
}

void TSelectDeviceForm::startSearch(const Clock &clock)
{
    const QDateTime now = clock();
    // LoadingForm may be null, in which case no status is shown.
    if (LoadingForm)
        LoadingForm->ShowStatus(QStringLiteral("Поиск приборов на CAN-линии..."), smKeepOpen);
    // A broadcast the adapter refused leaves the list empty: nothing can answer it.
    if (DeviceSearch::sendBroadcast(now) == 0)
        TimerFindCanDevices->setEnabled(true);
}

TreeNode *TSelectDeviceForm::AddDevice(const TreeNode *catalogueDevice)
{
    // A null node, or one carrying no CDevice record, adds nothing and returns nullptr. The entry
    // gets the node's text, the device's address and the record pointer itself.
    const std::shared_ptr<CDevice> device = catalogueDevice ? catalogueDevice->recordPtr<CDevice>() : nullptr;
    if (!device)
        return nullptr;
    return DeviceSearch::addEntry(*tvDevice->Items(), catalogueDevice->text, device->device_addr, device);
}

std::shared_ptr<CDevice> TSelectDeviceForm::SelectedDevice() const
{
    const TreeNode *entry = tvDevice->Selected();
    // nullptr when no entry is current or the current entry carries no CDevice record.
    return entry ? entry->recordPtr<CDevice>() : nullptr;
}

QRadioButton *TSelectDeviceForm::sortButton(int index) const
{
    // Any index other than 0 maps to the second button.
    return index == 0 ? ui->RadioGroup1Item0 : ui->RadioGroup1Item1;
}

int TSelectDeviceForm::RadioGroup1ItemIndex() const
{
    for (int index = 0; index < 2; ++index)
        if (sortButton(index)->isChecked())
            return index;
    // -1 when neither button is checked.
    return -1;
}

void TSelectDeviceForm::SetRadioGroup1ItemIndex(int index)
{
    // setChecked does not emit clicked, so the handler is called directly to re-sort; out-of-range
    // or unchanged indexes do nothing.
    if (index < 0 || index > 1 || index == RadioGroup1ItemIndex())
        return;
    sortButton(index)->setChecked(true);
    RadioGroup1Click();
}

QString TSelectDeviceForm::StatusText() const
{
    return statusPanel_->text();
}

void TSelectDeviceForm::setStatusText(const QString &text)
{
    statusPanel_->setText(text);
}

void TSelectDeviceForm::TimerFindCanDevicesTimer()
{
    // Each tick adds the replies received so far to the tree, counts them in FTotalPakets and
    // shows progress in the status panel.
    DeviceSearch::collectReplies(*tvDevice->Items(), FTotalPakets,
                                 [this](const QString &text) { setStatusText(text); });
}

QString TSelectDeviceForm::EntryName(const QString &text)
{
    return DeviceSearch::entryName(text);
}

int32_t TSelectDeviceForm::EntryAddress(const QString &text)
{
    return DeviceSearch::entryAddress(text);
}

void TSelectDeviceForm::tvDeviceChange()
{
    const TreeNode *entry = tvDevice->Selected();
    // The entry's own record is the device: an entry that carries none is no device.
    if (!entry || !entry->record<CDevice>())
        return;
    LabelNameDev->setText(EntryName(entry->text));
    const int32_t address = EntryAddress(entry->text);
    CSpinEdit_addrDev->setValue(address);
    CSpinEdit_addrDev->setEnabled(true);
    // An address outside 0..255 is shown clamped; the entry and its device take what is shown.
    if (CSpinEdit_addrDev->value() != address)
        CSpinEdit_addrDevChange();
}

void TSelectDeviceForm::CSpinEdit_addrDevChange()
{
    TreeNode *entry = tvDevice->Selected();
    // An empty field while the user is typing changes nothing, so a half-typed value is not
    // written.
    if (!entry || CSpinEdit_addrDev->cleanText().isEmpty())
        return;
    const int32_t address = CSpinEdit_addrDev->value();
    // Only the address part of the text changes. Because the text is set directly, nodeChanged
    // tells the model to repaint the row.
    entry->text = DeviceSearch::entryText(EntryName(entry->text), address);
    emit tvDevice->Items()->nodeChanged(entry);
    // The entry's record is changed in place, so any holder of that record sees the new address.
    if (CDevice *device = entry->record<CDevice>())
        device->device_addr = address;
}

void TSelectDeviceForm::RadioGroup1Click()
{
    DeviceSearch::sortEntries(tvDevice, RadioGroup1ItemIndex());
}

bool TSelectDeviceForm::chosenAddressNamesOneDevice() const
{
    // 0 is refused: the message explains that every device on the line would receive the command.
    if (DeviceAddress::namesOneDevice(CSpinEdit_addrDev->value()))
        return true;
    ShowMessageDialog(QStringLiteral("Адрес 0 не принадлежит ни одному прибору: по нему команду получат все приборы "
                                     "CAN-линии.\nУкажите адрес прибора от 1 до 255."),
                      dkWarning, dbOK);
    return false;
}

void TSelectDeviceForm::btnSelectClick()
{
    // With nothing selected the click does nothing and shows no message.
    if (!tvDevice->Selected() || !chosenAddressNamesOneDevice())
        return;
    // The timer is stopped first so that no late reply adds entries while the dialog closes.
    TimerFindCanDevices->setEnabled(false);
    if (ConfigForm)
        ConfigForm->SaveDeviceAddresses();
    done(drOK);
}

void TSelectDeviceForm::tvDeviceDblClick()
{
    btnSelectClick();
}

bool TSelectDeviceForm::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed, so the view still handles the double click itself; with nothing
    // selected btnSelectClick returns at once.
    if (watched == tvDevice->viewport() && event->type() == QEvent::MouseButtonDblClick)
        ExceptionGuard::run([this] { tvDeviceDblClick(); });
    return QDialog::eventFilter(watched, event);
}

void TSelectDeviceForm::btnCancelClick()
{
    TimerFindCanDevices->setEnabled(false);
    done(drCancel);
}

// Routing reject through the cancel handler means Escape and the window's close button also stop
// the search timer.
void TSelectDeviceForm::reject()
{
    btnCancelClick();
}
