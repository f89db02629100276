#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

// Answers the modal windows a flow under test opens, as a user would. It watches for a new
// modal window every few milliseconds and gives it the next queued answer: a click on a named
// button, the close box, or a callback that handles the window itself. A window that comes with
// no answer queued is closed and counted, so a test never hangs on an unexpected question.
//
// Every window is recorded. For the program's message box the record carries the text as shown
// (lines joined by "\n"), the kind (-1 when no picture shows) and the buttons on offer; for a
// QMessageBox its text.
class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    struct Window {
        QString name;      // objectName of the window
        QString className; // its class, e.g. "TMessageDialogForm"
        QString caption;
        QString text;
        int kind = -1;
        quint16 buttons = 0;
        bool expected = true; // false when no answer was queued for it
    };

    explicit ModalAnswerer(QObject *parent = nullptr);

    // Clicks the button of that objectName (btnYes, btnOK, ...), failing that the button whose
    // caption, without '&' and blanks at its ends, is that text.
    ModalAnswerer &click(const QString &button);
    // Closes the window as its close box does.
    ModalAnswerer &close();
    // Hands the window to a callback, which must end it (it may open further modal windows).
    ModalAnswerer &handle(const std::function<void(QWidget *)> &callback);

    const QList<Window> &windows() const { return windows_; }
    QStringList texts() const;
    int pending() const { return int(answers_.size()); }
    int unexpected() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void poll();
    void answer(QWidget *window, const std::function<void(QWidget *)> &action);
    static Window describe(QWidget *window);

    QTimer timer_;
    QList<std::function<void(QWidget *)>> answers_;
    QList<QPointer<QWidget>> answered_;
    QList<Window> windows_;
};
