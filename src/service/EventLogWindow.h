#pragma once

#include "service/EventLogReplies.h"

#include <QDialog>
#include <QStringList>
#include <optional>

class QFileDialog;
class QLineEdit;
class QPushButton;
class QToolButton;
class SpinEdit;
class StringGrid;
class Timer;

// What the event-log readers of the two fire-extinguishing panels share: the grid of records,
// the read started by "Считать архив" and run one record per tick of Timer1, the pause between
// ticks, and "Сохранить в файл". The two speed buttons form one group that may be all up:
// pressing one releases the other, so saving stops a running read after its current tick.
// A window is made for one panel (FAddrHex) by the service window, shown modally and freed.
class EventLogWindow : public QDialog {
    Q_OBJECT
public:
    ~EventLogWindow() override;

    // The panel's bus address as two hexadecimal digits (device address - 1).
    QString FAddrHex;

    StringGrid *StringGrid1 = nullptr;
    QLineEdit *Edit_TotalLog = nullptr;
    SpinEdit *CSpinEdit_Pause = nullptr;
    QToolButton *SpeedButton_Load = nullptr;
    QToolButton *sbSaveAddrMod = nullptr;
    QPushButton *btnClose = nullptr;
    Timer *Timer1 = nullptr;
    QFileDialog *SaveDialog = nullptr;

    // The panel's replies; tests shorten its waits and count its requests.
    EventLogReplies Replies;

    void FormShow();
    void SpeedButton_LoadClick();
    virtual void Timer1Timer() = 0;
    void sbSaveAddrModClick();
    // Writes the grid as the panel's text file, whole or not at all; raises EWriteError with
    // the reason when it cannot.
    virtual void SaveGridToFile(const StringGrid *grid, const QString &fileName) = 0;
    void btnCloseClick();
    void FormClose();

    // Closing the window in any way ends a running read.
    void done(int result) override;

    // The size request of either panel at `busAddress`: EE FF aa 00.
    static QString SizeRequest(int busAddress);

    // A file name with the extension of its name part replaced by ".txt" (added when none).
    static QString TextFileName(const QString &fileName);
    // Writes lines as the text files have them, Windows-1251 with CR LF after every line, whole
    // or not at all; raises EWriteError with the reason when it cannot.
    static void WriteTextFile(const QString &fileName, const QStringList &lines);

protected:
    struct Layout {
        QString captionPrefix; // the device address follows
        QStringList headers;
        int rows = 0; // the header row included
        QList<int> columnWidths;
    };

    EventLogWindow(QWidget *owner, Layout layout, EventLogReplies::KeyOf keyOf);

    // Takes the shared controls from the window's layout, by their names, and wires them; call
    // once the layout is set up.
    void connectControls();
    // The bus address FAddrHex names, -1 when it names none.
    int busAddress() const;
    // Clears a record row: its number in column 0, every other column empty.
    void clearRow(int row);
    // Ends the read: the button comes up and the next tick is not due.
    void finishRead();
    bool reading() const;
    // Begins a read; the first tick follows after the timer's interval.
    virtual void startRead() = 0;
    // The start of every tick: the timer stops while the tick works, and the next one comes
    // the user's pause after it.
    void beginTick();
    // Asks for the log's size (reply `key`) while the total is not known; false when the reply
    // did not come.
    bool readTotal(EventLogReplies::Key key, QString (*totalText)(const TPaket &));
    // Asks for reply `key` of the record in `row` and puts its fields into columns `first` ..
    // `last`. False when the reply did not come.
    bool readReply(int row, const QString &request, EventLogReplies::Key key, int first, int last,
                   const std::function<QStringList(const TPaket &)> &decode);
    // A request the adapter refused three times in this tick means the line is lost: the tick
    // asks nothing more, and the read stops at `record`, which stays as far as it came, with a
    // message; a new read can start there. False while the line holds.
    bool stopIfLineLost(int record);

    void showEvent(QShowEvent *event) override;

private:
    // The reply to a request; none when it did not come, when the adapter refused the request
    // (noted for stopIfLineLost) or, after such a refusal, in the rest of the tick, which asks
    // nothing more.
    std::optional<TPaket> ask(const QString &request, EventLogReplies::Key key);

    Layout layout_;
    // The adapter's code of a request refused in this tick; 0 while the line holds.
    int refusedCode_ = 0;
};
