#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class MessageDialogForm;
}

// The kind of a message picks its picture; any other value shows none.
enum TDialogKind { dkWarning = 0, dkError = 1, dkInformation = 2, dkConfirmation = 3 };

// The buttons a message box offers, any combination, none included.
enum TDialogButtons : quint16 { dbYes = 1 << 0, dbNo = 1 << 1, dbOK = 1 << 2, dbCancel = 1 << 3 };

// Which button closed a message box; the close box gives drCancel.
enum TModalResult { drOK = 1, drCancel = 2, drYes = 6, drNo = 7 };

// The program's one message box: shows the text with the kind's picture and the buttons asked
// for, waits until one of them or the close box ends it, and returns the modal result. The help
// context is accepted for the callers' sake and not used.
int ShowMessageDialog(const QString &text, int kind, quint16 buttons, int helpContext = 0);

// The text as the box shows it: CR LF and LF CR become LF, a pair of LFs becomes one (once, so
// a run of three or four still leaves an empty line), then every LF becomes CR LF.
QString NormaliseLineBreaks(const QString &text);

// The message box window. None of its buttons is a default or cancel button: Enter and Escape
// leave it open, so a stray key press cannot answer a question.
class TMessageDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TMessageDialogForm(QWidget *owner = nullptr);
    ~TMessageDialogForm() override;

    QLabel *imgInformation = nullptr;
    QLabel *imgConfirm = nullptr;
    QLabel *imgWarning = nullptr;
    QLabel *imgError = nullptr;
    QPlainTextEdit *txtMessage = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnOK = nullptr;

    void btnYesClick();
    void btnNoClick();
    void btnOKClick();
    void btnCancelClick();

    // The close box ends the box with drCancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::MessageDialogForm *ui;
};
