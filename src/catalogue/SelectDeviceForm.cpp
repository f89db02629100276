#include "catalogue/SelectDeviceForm.h"

#include "app/LoadingForm.h"
#include "app/MessageDialog.h"
#include "app/Pictures.h"
#include "app/Settings.h"
#include "catalogue/Action.h"
#include "catalogue/CatalogueReader.h"
#include "catalogue/ConfigForm.h"
#include "catalogue/DeviceAddress.h"
#include "catalogue/RecordTreeView.h"
#include "catalogue/SearchFrame.h"
#include "link/UsbCan.h"
#include "platform/Cp1251.h"
#include "platform/ExceptionGuard.h"
#include "platform/Numbers.h"
#include "platform/SpinEdit.h"
#include "platform/Timer.h"
#include "ui_SelectDeviceForm.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QThread>

namespace {

constexpr int SearchIntervalMs = 1000;
// Drains of the adapter in one tick of the search timer.
constexpr int DrainsPerTick = 15;
// The number standing for a name that has none after its first "-".
constexpr int32_t NamesWithoutNumber = 1000;

QString entryText(const QString &name, int32_t address)
{
    return name + QStringLiteral(" <") + QString::number(address) + QLatin1Char('>');
}

// The number after the first "-" of a device name ("Торнел-16": 16).
int32_t nameNumber(const QString &name)
{
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    return Numbers::strToIntDef(dash < 0 ? name : name.mid(dash + 1), NamesWithoutNumber);
}

int sign(qint64 difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

} // namespace

TSelectDeviceForm::TSelectDeviceForm(QWidget *owner, bool SearchCan, Clock clock)
    : QDialog(owner), ui(new Ui::TSelectDeviceForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    RadioGroup1 = ui->RadioGroup1;
    tvDevice = ui->tvDevice;
    GroupBox1 = ui->GroupBox1;
    LabelNameDev = ui->LabelNameDev;
    CSpinEdit_addrDev = ui->CSpinEdit_addrDev;
    btnSelect = ui->btnSelect;
    btnCancel = ui->btnCancel;
    StatusBar = ui->StatusBar;

    QFont treeFont(QStringLiteral("Tahoma"));
    treeFont.setPixelSize(16);
    tvDevice->setFont(treeFont);
    tvDevice->recordModel()->setImageProvider([](int index) { return Pictures::treeIcon(index); });
    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPixelSize(13);
    labelFont.setBold(true);
    LabelNameDev->setFont(labelFont);
    btnSelect->setIcon(Pictures::buttonIcon(Pictures::ButtonGlyph::Select));
    btnCancel->setIcon(Pictures::buttonIcon(Pictures::ButtonGlyph::Cancel));
    statusPanel_ = new QLabel(StatusBar);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel_->setAlignment(Qt::AlignCenter);
    StatusBar->addWidget(statusPanel_, 1);

    TimerFindCanDevices = new Timer(this);
    TimerFindCanDevices->setObjectName(QStringLiteral("TimerFindCanDevices"));
    TimerFindCanDevices->setEnabled(false);
    TimerFindCanDevices->setInterval(SearchIntervalMs);

    ExceptionGuard::connect(TimerFindCanDevices, &Timer::timeout, this, [this] { TimerFindCanDevicesTimer(); });
    ExceptionGuard::connect(tvDevice->selectionModel(), &QItemSelectionModel::currentChanged, this,
                            [this] { tvDeviceChange(); });
    ExceptionGuard::connect(CSpinEdit_addrDev, &SpinEdit::valueChanged, this, [this] { CSpinEdit_addrDevChange(); });
    for (int index = 0; index < 2; ++index)
        ExceptionGuard::connect(sortButton(index), &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
    ExceptionGuard::connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(); });
    // A double click anywhere in the list confirms the chosen entry, beside the entries too.
    tvDevice->viewport()->installEventFilter(this);
    ExceptionGuard::connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    if (SearchCan && UsbCan.Connected)
        startSearch(clock);
}

TSelectDeviceForm::~TSelectDeviceForm()
{
    delete ui;
}

void TSelectDeviceForm::startSearch(const Clock &clock)
{
    const QString frame = SearchFrame::broadcastText(clock());
    if (LoadingForm)
        LoadingForm->ShowStatus(QStringLiteral("Поиск приборов на CAN-линии..."), smKeepOpen);
    UsbCan.Log.clear();
    // A broadcast the adapter refused leaves the list empty: nothing can answer it.
    if (UsbCan.Send(frame) == 0)
        TimerFindCanDevices->setEnabled(true);
}

TreeNode *TSelectDeviceForm::AddDevice(const TreeNode *catalogueDevice)
{
    const std::shared_ptr<CDevice> device = catalogueDevice ? catalogueDevice->recordPtr<CDevice>() : nullptr;
    if (!device)
        return nullptr;
    TreeNode *entry =
        tvDevice->Items()->addChild(nullptr, entryText(catalogueDevice->text, device->device_addr), device);
    entry->imageIndex = CatalogueReader::DeviceImage;
    entry->selectedIndex = CatalogueReader::DeviceImage;
    return entry;
}

std::shared_ptr<CDevice> TSelectDeviceForm::SelectedDevice() const
{
    const TreeNode *entry = tvDevice->Selected();
    return entry ? entry->recordPtr<CDevice>() : nullptr;
}

QRadioButton *TSelectDeviceForm::sortButton(int index) const
{
    return index == 0 ? ui->RadioGroup1Item0 : ui->RadioGroup1Item1;
}

int TSelectDeviceForm::RadioGroup1ItemIndex() const
{
    for (int index = 0; index < 2; ++index)
        if (sortButton(index)->isChecked())
            return index;
    return -1;
}

void TSelectDeviceForm::SetRadioGroup1ItemIndex(int index)
{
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
    for (int drain = 0; drain < DrainsPerTick; ++drain) {
        QThread::msleep(ulong(Usb_TimerSleep));
        UsbCan.ReceiveAll(UsbCan.Log);
        setStatusText(QStringLiteral("Получено пакетов №") + QString::number(UsbCan.Log.size() + FTotalPakets));
    }
    FTotalPakets += int32_t(UsbCan.Log.size());
    for (const TPaket &frame : std::as_const(UsbCan.Log))
        if (SearchFrame::isDeviceReply(frame))
            addFoundDevice(frame.Data[0], frame.Id[2]);
    UsbCan.Log.clear();
}

void TSelectDeviceForm::addFoundDevice(uint8_t typeCode, uint8_t busAddress)
{
    if (!ConfigForm)
        return;
    // The catalogue keeps the address each type was last found at.
    TreeNode *found =
        CAction().FindDeviceByType(ConfigForm->tvConfig->Items()->firstTop(), typeCode, int32_t(busAddress) + 1);
    if (!found)
        return;
    const std::shared_ptr<CDevice> device = found->recordPtr<CDevice>();
    const QString text = entryText(found->text, device->device_addr);
    const TreeNodes &entries = *tvDevice->Items();
    for (int i = 0; i < entries.topCount(); ++i)
        if (entries.top(i)->text == text)
            return;
    TreeNode *entry = tvDevice->Items()->addChild(nullptr, text, device);
    entry->imageIndex = CatalogueReader::DeviceImage;
    entry->selectedIndex = CatalogueReader::DeviceImage;
}

QString TSelectDeviceForm::EntryName(const QString &text)
{
    const qsizetype bracket = text.indexOf(QLatin1Char('<'));
    return bracket < 0 ? text : text.left(std::max<qsizetype>(bracket - 1, 0));
}

int32_t TSelectDeviceForm::EntryAddress(const QString &text)
{
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    const qsizetype close = text.indexOf(QLatin1Char('>'));
    if (open < 0 || close < open)
        return 0;
    return Numbers::strToIntDef(text.mid(open + 1, close - open - 1), 0);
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
    if (!entry || CSpinEdit_addrDev->cleanText().isEmpty())
        return;
    const int32_t address = CSpinEdit_addrDev->value();
    entry->text = entryText(EntryName(entry->text), address);
    emit tvDevice->Items()->nodeChanged(entry);
    if (CDevice *device = entry->record<CDevice>())
        device->device_addr = address;
}

void TSelectDeviceForm::RadioGroup1Click()
{
    TreeNode *selected = tvDevice->Selected();
    tvDevice->Items()->sortTop(
        [this](const TreeNode *first, const TreeNode *second) { return tvDeviceCompare(first, second) < 0; });
    // Sorting moves the entries, not the choice.
    if (selected)
        tvDevice->setSelected(selected);
}

int TSelectDeviceForm::tvDeviceCompare(const TreeNode *first, const TreeNode *second) const
{
    if (RadioGroup1ItemIndex() == 1)
        return sign(qint64(EntryAddress(first->text)) - EntryAddress(second->text));
    if (RadioGroup1ItemIndex() != 0)
        return 0;
    const QString firstName = EntryName(first->text);
    const QString secondName = EntryName(second->text);
    if (const int byNumber = sign(qint64(nameNumber(firstName)) - nameNumber(secondName)))
        return byNumber;
    const QByteArray firstBytes = Cp1251::encode(firstName);
    const QByteArray secondBytes = Cp1251::encode(secondName);
    if (const int byLength = sign(firstBytes.size() - secondBytes.size()))
        return byLength;
    return sign(firstBytes.compare(secondBytes));
}

bool TSelectDeviceForm::chosenAddressNamesOneDevice() const
{
    if (DeviceAddress::namesOneDevice(CSpinEdit_addrDev->value()))
        return true;
    ShowMessageDialog(QStringLiteral("Адрес 0 не принадлежит ни одному прибору: по нему команду получат все приборы "
                                     "CAN-линии.\nУкажите адрес прибора от 1 до 255."),
                      dkWarning, dbOK);
    return false;
}

void TSelectDeviceForm::btnSelectClick()
{
    if (!tvDevice->Selected() || !chosenAddressNamesOneDevice())
        return;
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
    if (watched == tvDevice->viewport() && event->type() == QEvent::MouseButtonDblClick)
        ExceptionGuard::run([this] { tvDeviceDblClick(); });
    return QDialog::eventFilter(watched, event);
}

void TSelectDeviceForm::btnCancelClick()
{
    TimerFindCanDevices->setEnabled(false);
    done(drCancel);
}

void TSelectDeviceForm::reject()
{
    btnCancelClick();
}
