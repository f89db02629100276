/*
 * Holds what both panels' event-log reader dialogs share; subclasses supply the layout, the reply
 * keys, the work of each tick and the file format. A read starts when the load button goes down:
 * the replies are reset, startRead runs and Timer1 then drives the subclass's Timer1Timer. A tick
 * calls beginTick, asks through readTotal and readReply, and checks stopIfLineLost. Those calls
 * share refusedCode_, which silences the rest of a tick after one refusal. The read ends when the
 * load button comes up, through finishRead, the save button or closing the dialog.
 */
#include "service/EventLogWindow.h"

#include "app/MessageDialog.h"
#include "app/TextSaveDialog.h"
#include "link/FrameText.h"
#include "platform/Cp1251.h"
#include "platform/ExceptionGuard.h"
#include "platform/Exceptions.h"
#include "platform/FileNames.h"
#include "platform/SpeedButtonGroup.h"
#include "platform/SpinEdit.h"
#include "platform/StringGrid.h"
#include "platform/Tahoma.h"
#include "platform/Timer.h"
#include "platform/WholeFile.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolButton>

namespace {

// The first tick of a window's first read; later ones come after the user's pause.
constexpr int FirstTickMs = 10;

} // namespace

// The controls are not looked up here: they stay null until connectControls runs after the
// subclass has set up its layout.
EventLogWindow::EventLogWindow(QWidget *owner, Layout layout, EventLogReplies::KeyOf keyOf)
    : QDialog(owner), Replies(std::move(keyOf)), layout_(std::move(layout))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setFont(Tahoma::font(8));
    Timer1 = new Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setEnabled(false);
    Timer1->setInterval(FirstTickMs);
    SaveDialog = NewTextSaveDialog(this);
}

EventLogWindow::~EventLogWindow() = default;

void EventLogWindow::connectControls()
{
    StringGrid1 = findChild<StringGrid *>(QStringLiteral("StringGrid1"));
    Edit_TotalLog = findChild<QLineEdit *>(QStringLiteral("Edit_TotalLog"));
    CSpinEdit_Pause = findChild<SpinEdit *>(QStringLiteral("CSpinEdit_Pause"));
    SpeedButton_Load = findChild<QToolButton *>(QStringLiteral("SpeedButton_Load"));
    sbSaveAddrMod = findChild<QToolButton *>(QStringLiteral("sbSaveAddrMod"));
    btnClose = findChild<QPushButton *>(QStringLiteral("btnClose"));
    // There is one grid column per header and layout_.rows rows, with the header row counted, so
    // FormShow numbers records 1 .. rows-1.
    StringGrid1->setSize(int(layout_.headers.size()), layout_.rows);
    StringGrid1->setColWidths(layout_.columnWidths);
    // The pause changes by its arrows only.
    CSpinEdit_Pause->findChild<QLineEdit *>()->setReadOnly(true);
    GroupSpeedButtons({SpeedButton_Load, sbSaveAddrMod});
    ExceptionGuard::connect(SpeedButton_Load, &QToolButton::clicked, this, [this] { SpeedButton_LoadClick(); });
    ExceptionGuard::connect(sbSaveAddrMod, &QToolButton::clicked, this, [this] { sbSaveAddrModClick(); });
    ExceptionGuard::connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    ExceptionGuard::connect(Timer1, &Timer::timeout, this, [this] { Timer1Timer(); });
}

void EventLogWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example on restore from minimised; only
    // the programme's own show resets the caption and clears the total.
    if (!event->spontaneous())
        FormShow();
}

int EventLogWindow::busAddress() const
{
    bool ok = false;
    // For example "1F" gives 31, shown in the caption as 32; "100" (256) or a text that is not
    // hexadecimal gives -1, and the caption then shows 0.
    const int address = FAddrHex.toInt(&ok, 16);
    return ok && address >= 0 && address <= 0xFF ? address : -1;
}

void EventLogWindow::FormShow()
{
    setWindowTitle(layout_.captionPrefix + QString::number(busAddress() + 1));
    Edit_TotalLog->clear();
    for (int column = 0; column < layout_.headers.size(); ++column)
        StringGrid1->SetCell(column, 0, layout_.headers[column]);
    // Only the number column is written here; cells from an earlier read stay until clearRow
    // empties them.
    for (int row = 1; row < StringGrid1->RowCount(); ++row)
        StringGrid1->SetCell(0, row, QString::number(row));
}

void EventLogWindow::clearRow(int row)
{
    StringGrid1->SetCell(0, row, QString::number(row));
    for (int column = 1; column < StringGrid1->ColCount(); ++column)
        StringGrid1->SetCell(column, row, QString());
}

void EventLogWindow::beginTick()
{
    // With the timer stopped and its interval set to the pause here, the next tick is due the
    // pause after this one, however long its waits took.
    Timer1->setEnabled(false);
    Timer1->setInterval(CSpinEdit_Pause->value());
    // A new tick tries its requests afresh, even after a refusal in the tick before.
    refusedCode_ = 0;
}

std::optional<TPaket> EventLogWindow::ask(const QString &request, EventLogReplies::Key key)
{
    // After one refusal the rest of the tick sends nothing, so a lost line costs one refused
    // request rather than a refusal for every field.
    if (refusedCode_ != 0)
        return std::nullopt;
    const EventLogReplies::Result result = Replies.Request(request, key);
    if (result.outcome == EventLogReplies::Outcome::Refused)
        refusedCode_ = result.code;
    if (result.outcome != EventLogReplies::Outcome::Replied)
        return std::nullopt;
    return result.reply;
}

bool EventLogWindow::readTotal(EventLogReplies::Key key, QString (*totalText)(const TPaket &))
{
    // A total already shown is not asked again; the edit is cleared at show and at each new read,
    // so the size is asked once per read.
    if (!Edit_TotalLog->text().isEmpty())
        return true;
    const std::optional<TPaket> size = ask(SizeRequest(busAddress()), key);
    if (size)
        Edit_TotalLog->setText(totalText(*size));
    return size.has_value();
}

bool EventLogWindow::readReply(int row, const QString &request, EventLogReplies::Key key, int first, int last,
                               const std::function<QStringList(const TPaket &)> &decode)
{
    const std::optional<TPaket> reply = ask(request, key);
    if (!reply)
        return false;
    const QStringList cells = decode(*reply);
    // cells.value yields an empty string past the decoded list: with first 2, last 5 and two
    // cells, columns 2 and 3 are filled and 4 and 5 emptied.
    for (int column = first; column <= last; ++column)
        StringGrid1->SetCell(column, row, cells.value(column - first));
    return true;
}

bool EventLogWindow::stopIfLineLost(int record)
{
    if (refusedCode_ == 0)
        return false;
    // Raising the load button ends the read after this tick; the message gives the record reached
    // and the adapter's code.
    finishRead();
    ShowMessageDialog(QStringLiteral("Чтение архива остановлено на записи №%1: нет связи с прибором, ответ "
                                     "библиотеки UsbCan.dll = %2")
                          .arg(record)
                          .arg(refusedCode_),
                      dkError, dbOK);
    return true;
}

QString EventLogWindow::SizeRequest(int busAddress)
{
    // For bus address 0x1F the text is "EEFF1F" followed by eighteen zero digits, nine zero bytes.
    return QStringLiteral("EEFF") + FrameText::hexByte(busAddress) + QStringLiteral("000000000000000000");
}

void EventLogWindow::SpeedButton_LoadClick()
{
    if (!SpeedButton_Load->isChecked())
        return; // the running read sees the button up at the end of its tick
    Edit_TotalLog->clear();
    // Begin comes before startRead so that replies to a read stopped earlier are not taken as this
    // read's.
    Replies.Begin();
    startRead();
    // The first tick comes after the current interval: FirstTickMs on the window's first read, the
    // last pause set otherwise.
    Timer1->setEnabled(true);
}

bool EventLogWindow::reading() const
{
    return SpeedButton_Load->isChecked();
}

void EventLogWindow::finishRead()
{
    SpeedButton_Load->setChecked(false);
}

void EventLogWindow::sbSaveAddrModClick()
{
    // The guard raises the save button on every way out, whether the dialog was cancelled, the
    // save succeeded or the subclass threw EWriteError, so the group may be all up again.
    const auto release = qScopeGuard([this] { sbSaveAddrMod->setChecked(false); });
    const QString fileName = AskTextFileName(SaveDialog, windowTitle(), &TextFileName);
    if (fileName.isEmpty())
        return;
    SaveGridToFile(StringGrid1, fileName);
}

void EventLogWindow::btnCloseClick()
{
    // QDialog::close goes through reject to done, which stops the timer.
    close();
}

void EventLogWindow::FormClose()
{
    Timer1->setEnabled(false);
}

void EventLogWindow::done(int result)
{
    // The timer stops before the dialog ends, so no tick comes to a window its caller is about to
    // free.
    FormClose();
    QDialog::done(result);
}

QString EventLogWindow::TextFileName(const QString &fileName)
{
    return WithExtension(fileName, QStringLiteral(".txt"));
}

void EventLogWindow::WriteTextFile(const QString &fileName, const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    // A non-empty failure string is the reason, and it is carried into the exception's message.
    const QString failure = writeWholeFile(fileName, Cp1251::encode(text));
    if (!failure.isEmpty())
        throw EWriteError(QStringLiteral("Не удалось записать файл '%1': %2").arg(fileName, failure));
}
