#pragma once

#include "link/PaketRowSink.h"

#include <QString>
#include <QWidget>

class PaketGridModel;
class PaketGridView;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;
class Timer;

namespace Ui {
class ShowPaketsForm;
}

// The CAN exchange monitor: one grid row for every frame the link sends or receives, from start
// to exit, shown or not. It can keep draining the adapter on its own timer, send one frame typed
// into its command line, clear the grid and save it as a text file. Closing it only hides it.
class TShowPaketsForm : public QWidget, public PaketRowSink {
    Q_OBJECT
public:
    // The link writes its rows here from now on.
    explicit TShowPaketsForm(QWidget *owner = nullptr);
    ~TShowPaketsForm() override;

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *LabeledEdit_Id = nullptr;   // upper case, at most 8 characters
    QLineEdit *LabeledEdit_Data = nullptr; // upper case, at most 16 characters
    QPushButton *Button_Execute = nullptr;
    PaketGridView *StringGridPaket = nullptr;
    PaketGridModel *Rows = nullptr; // the grid's rows
    QCheckBox *CheckBox_CanMonitor = nullptr;
    QPushButton *Clear = nullptr;
    QPushButton *SaveToFile = nullptr;
    QPushButton *Close = nullptr;
    Timer *Timer_checkRx = nullptr;    // drains the adapter every 1000 ms while monitoring
    QFileDialog *SaveDialog = nullptr; // its own overwrite question is off: the window asks

    // Whether the link was open when the window was last shown. While it is false the window
    // opens the link itself when it needs it and closes it when the window closes.
    bool FWasConnected = false;

    void AddPaketRow(const QString &time, const QString &id, const QString &data, const QString &action) override;
    void AddFrameRow(const PaketRow &row, const QString &written) override;

    void FormShow();
    void FormClose();
    void CloseClick();
    void ClearClick();
    void Button_ExecuteClick();
    void CheckBox_CanMonitorClick();
    void Timer_checkRxTimer();
    void SaveToFileClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The grid follows the newest frame: its empty last row becomes current.
    void followNewestRow();
    // One bounded part of a tick's drain; schedules the next while the adapter holds more.
    void drainSlice();

    Ui::ShowPaketsForm *ui;
    QTimer *drainRest_ = nullptr; // the rest of a tick's drain, on the next turn of the event loop
};

// The one monitor, created by the program entry; none until then.
extern TShowPaketsForm *ShowPaketsForm;
