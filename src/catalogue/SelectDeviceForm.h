#pragma once

#include "catalogue/RecordTree.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStatusBar;
class RecordTreeView;
class SpinEdit;
class Timer;

namespace Ui {
class TSelectDeviceForm;
}

// "Выберите прибор": the user picks one catalogue device and the address to talk to it at.
// With a search it broadcasts the search frame and lists every answering device the catalogue
// knows; without one the caller fills the list (AddDevice). Each list entry carries the
// catalogue record of its device, so the chosen entry names its device even when the catalogue
// holds two versions of one model. Shown modally; exec() gives drOK (1) with an entry chosen,
// the catalogue's addresses then already written back into devices.xml, or drCancel (2). The
// address 0 is never confirmed: on the bus it is FF, which every device on the line obeys.
class TSelectDeviceForm : public QDialog {
    Q_OBJECT
public:
    // The PC's local date and time; tests fix it.
    using Clock = std::function<QDateTime()>;

    TSelectDeviceForm(QWidget *owner, bool SearchCan, Clock clock = &QDateTime::currentDateTime);
    ~TSelectDeviceForm() override;

    QGroupBox *RadioGroup1 = nullptr;
    RecordTreeView *tvDevice = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *LabelNameDev = nullptr;
    SpinEdit *CSpinEdit_addrDev = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnCancel = nullptr;
    QStatusBar *StatusBar = nullptr;
    Timer *TimerFindCanDevices = nullptr;

    // Frames the search timer has taken from the line since the window was made.
    int32_t FTotalPakets = 0;

    // Lists a catalogue device as "name <address>", carrying its record.
    TreeNode *AddDevice(const TreeNode *catalogueDevice);
    // The record of the chosen entry; none while no entry is chosen.
    std::shared_ptr<CDevice> SelectedDevice() const;
    // The chosen sort order: 0 by name, 1 by address, -1 none yet.
    int RadioGroup1ItemIndex() const;
    void SetRadioGroup1ItemIndex(int index);
    QString StatusText() const;

    void TimerFindCanDevicesTimer();
    void tvDeviceChange();
    void CSpinEdit_addrDevChange();
    void RadioGroup1Click();
    void btnSelectClick();
    void tvDeviceDblClick();
    void btnCancelClick();

    // The close box ends the window with drCancel.
    void reject() override;

    // An entry's device name and address: "name <address>".
    static QString EntryName(const QString &text);
    static int32_t EntryAddress(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startSearch(const Clock &clock);
    // Refuses, with a message, a chosen address that would reach every device on the line.
    bool chosenAddressNamesOneDevice() const;
    void setStatusText(const QString &text);
    QRadioButton *sortButton(int index) const;

    Ui::TSelectDeviceForm *ui;
    QLabel *statusPanel_ = nullptr;
};
