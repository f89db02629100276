#include "link/ShowPaketsForm.h"

#include "app/LoadingForm.h"
#include "app/MessageDialog.h"
#include "app/TextSaveDialog.h"
#include "link/PaketGridModel.h"
#include "link/PaketGridView.h"
#include "link/Progress.h"
#include "link/SaveGridToTextFile.h"
#include "link/UsbCan.h"
#include "platform/ExceptionGuard.h"
#include "platform/Tahoma.h"
#include "platform/Timer.h"
#include "ui_ShowPaketsForm.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QValidator>

TShowPaketsForm *ShowPaketsForm = nullptr;

namespace {

constexpr int ReceiveIntervalMs = 1000;
// A tick drains what piled up since the last one, which after a flood takes long: it is cut
// into slices of this many milliseconds, with the window's own events between them.
constexpr int DrainSliceMs = 5;
constexpr int RowHeight = 18;

// Widths of 8 pixels per character of a sample text: "00000", "00:00:00:", "FFFFFFFFX",
// "FFFFFFFFFFFFFFFF", "(Отправлен)".
constexpr int ColumnWidths[] = {40, 72, 72, 128, 88};

// The command line's characters show in upper case, typed or pasted.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// The number column is fixed: drawn like the title row, as a grid's fixed cells are.
class FixedColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = option->palette.button();
    }
};

} // namespace

TShowPaketsForm::TShowPaketsForm(QWidget *owner) : QWidget(owner, Qt::Window), ui(new Ui::ShowPaketsForm)
{
    ui->setupUi(this);
    setFont(Tahoma::pixelFont(11));

    GroupBox1 = ui->GroupBox1;
    LabeledEdit_Id = ui->LabeledEdit_Id;
    LabeledEdit_Data = ui->LabeledEdit_Data;
    Button_Execute = ui->Button_Execute;
    StringGridPaket = ui->StringGridPaket;
    CheckBox_CanMonitor = ui->CheckBox_CanMonitor;
    Clear = ui->Clear;
    SaveToFile = ui->SaveToFile;
    Close = ui->Close;

    LabeledEdit_Id->setValidator(new UpperCase(LabeledEdit_Id));
    LabeledEdit_Data->setValidator(new UpperCase(LabeledEdit_Data));

    Rows = new PaketGridModel(this);
    Rows->setObjectName(QStringLiteral("Rows"));
    StringGridPaket->setModel(Rows);
    StringGridPaket->setRowHeight(RowHeight);
    StringGridPaket->setItemDelegateForColumn(PaketRow::NumberColumn, new FixedColumn(StringGridPaket));
    for (int column = 0; column < int(std::size(ColumnWidths)); ++column)
        StringGridPaket->setColumnWidth(column, ColumnWidths[column]);
    connect(Rows, &PaketGridModel::published, this, &TShowPaketsForm::followNewestRow);

    Timer_checkRx = new Timer(this);
    Timer_checkRx->setObjectName(QStringLiteral("Timer_checkRx"));
    Timer_checkRx->setEnabled(false);
    Timer_checkRx->setInterval(ReceiveIntervalMs);
    drainRest_ = new QTimer(this);
    drainRest_->setSingleShot(true);
    drainRest_->setInterval(0);

    SaveDialog = NewTextSaveDialog(this);

    ExceptionGuard::connect(Button_Execute, &QPushButton::clicked, this, [this] { Button_ExecuteClick(); });
    // Enter in the command line runs it, as the window's default button did.
    ExceptionGuard::connect(LabeledEdit_Id, &QLineEdit::returnPressed, this, [this] { Button_ExecuteClick(); });
    ExceptionGuard::connect(LabeledEdit_Data, &QLineEdit::returnPressed, this, [this] { Button_ExecuteClick(); });
    ExceptionGuard::connect(CheckBox_CanMonitor, &QCheckBox::clicked, this, [this] { CheckBox_CanMonitorClick(); });
    ExceptionGuard::connect(Clear, &QPushButton::clicked, this, [this] { ClearClick(); });
    ExceptionGuard::connect(SaveToFile, &QPushButton::clicked, this, [this] { SaveToFileClick(); });
    ExceptionGuard::connect(Close, &QPushButton::clicked, this, [this] { CloseClick(); });
    ExceptionGuard::connect(Timer_checkRx, &Timer::timeout, this, [this] { Timer_checkRxTimer(); });
    // Monitoring stopped (the box unticked, the window closed) ends the tick's drain too.
    ExceptionGuard::connect(drainRest_, &QTimer::timeout, this, [this] {
        if (Timer_checkRx->isActive())
            drainSlice();
    });

    UsbCan.SetRowSink(this);
}

TShowPaketsForm::~TShowPaketsForm()
{
    UsbCan.SetRowSink(nullptr);
    delete ui;
}

void TShowPaketsForm::AddPaketRow(const QString &time, const QString &id, const QString &data, const QString &action)
{
    Rows->appendTexts(time, id, data, action);
}

void TShowPaketsForm::AddFrameRow(const PaketRow &row, const QString &written)
{
    Rows->append(row, written);
}

void TShowPaketsForm::followNewestRow()
{
    const int column = std::max(StringGridPaket->currentIndex().column(), int(PaketRow::TimeColumn));
    const QModelIndex newest = Rows->index(Rows->rowCount() - 1, column);
    StringGridPaket->setCurrentIndex(newest);
    // A batch goes in above the empty last row, which stays current as it moves down: making
    // it current again changes nothing and scrolls nowhere, so the grid is scrolled to it.
    StringGridPaket->scrollTo(newest);
}

void TShowPaketsForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the window's own showing; a restore from the task bar is none.
    if (!event->spontaneous())
        ExceptionGuard::run([this] { FormShow(); });
}

void TShowPaketsForm::closeEvent(QCloseEvent *event)
{
    ExceptionGuard::run([this] { FormClose(); });
    event->accept();
}

void TShowPaketsForm::FormShow()
{
    // The monitor stands at the screen's left edge with the main window just right of it, both
    // of one height. Widths and places are those of the windows' frames.
    move(0, 0);
    QWidget *mainWindow = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (mainWindow != nullptr && screen() != nullptr) {
        const QRect screenArea = screen()->geometry();
        const QSize mainFrame = mainWindow->frameGeometry().size() - mainWindow->size();
        const QSize ownFrame = frameGeometry().size() - size();
        if (mainWindow->isMaximized()) {
            mainWindow->showNormal();
            mainWindow->move(mainWindow->x(), 0);
            mainWindow->resize(mainWindow->width(), screenArea.height() - 30 - mainFrame.height());
        }
        const int ownWidth = frameGeometry().width();
        if (screenArea.width() < mainWindow->frameGeometry().width() + ownWidth)
            mainWindow->resize(screenArea.width() - ownWidth - mainFrame.width(), mainWindow->height());
        mainWindow->move(x() + ownWidth, mainWindow->y());
        resize(width(), mainWindow->frameGeometry().height() - ownFrame.height());
    }
    FWasConnected = UsbCan.Connected;
    Timer_checkRx->setEnabled(CheckBox_CanMonitor->isChecked());
}

void TShowPaketsForm::FormClose()
{
    // A link the window opened itself, or that some other command opened while it was shown,
    // is closed with it.
    if (!FWasConnected)
        UsbCan.Disconnect();
    Timer_checkRx->setEnabled(false);
}

void TShowPaketsForm::CloseClick()
{
    close();
}

void TShowPaketsForm::CheckBox_CanMonitorClick()
{
    Timer_checkRx->setEnabled(CheckBox_CanMonitor->isChecked());
}

void TShowPaketsForm::Timer_checkRxTimer()
{
    // A failed connect is tried again at the next tick, without a message.
    if (!UsbCan.Connected && !FWasConnected && Progress::connectLink(smCloseNow, false) != 0)
        return;
    drainSlice();
}

void TShowPaketsForm::drainSlice()
{
    bool emptied = true;
    UsbCan.ReceiveUntil(UsbCan.Log, QDeadlineTimer(DrainSliceMs), emptied);
    if (!emptied)
        drainRest_->start();
}

void TShowPaketsForm::ClearClick()
{
    Rows->clear();
}

void TShowPaketsForm::Button_ExecuteClick()
{
    if (LabeledEdit_Id->text().isEmpty()) {
        ShowMessageDialog(QStringLiteral("Нет команды."), dkError, dbOK);
        return;
    }
    if (!UsbCan.Connected && !FWasConnected && Progress::connectLink() != 0)
        return;
    // Neither part is padded: a short id takes its missing digits from the data.
    UsbCan.Send(LabeledEdit_Id->text() + LabeledEdit_Data->text());
}

void TShowPaketsForm::SaveToFileClick()
{
    // A file name holds no ":"; fixed formats keep any locale's "/" out of it.
    const QString proposed = QStringLiteral("CAN монитор ") + QDateTime::currentDateTime()
                                                                  .toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                                                  .replace(QLatin1Char(':'), QLatin1Char('_'));
    const QString name = AskTextFileName(SaveDialog, proposed, [](const QString &chosen) {
        // Only the file's own name counts: a folder called "x.txt" makes no name a text file.
        return QFileInfo(chosen).fileName().contains(QLatin1String(".txt")) ? chosen : chosen + QLatin1String(".txt");
    });
    if (name.isEmpty())
        return;
    Rows->publish();
    SaveGridToTextFile(name, *Rows);
}
