/*
 * Builds and runs the program's message box. ShowMessageDialog creates a TMessageDialogForm, shows
 * the picture and the buttons the caller asked for, centres the box on the screen and runs it
 * modally. Each button and the close box end the box through done() with a TModalResult code, and
 * exec() hands that code back to the caller as the answer.
 */
#include "app/MessageDialog.h"

#include "ui_MessageDialogForm.h"

#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

namespace {

// Gives the picture label for a TDialogKind, or null for any other value, so the caller shows at
// most one picture.
QLabel *pictureOf(TMessageDialogForm &form, int kind)
{
    switch (kind) {
    case dkWarning:
        return form.imgWarning;
    case dkError:
        return form.imgError;
    case dkInformation:
        return form.imgInformation;
    case dkConfirmation:
        return form.imgConfirm;
    default:
        return nullptr;
    }
}

void centreOnDesktop(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (screen == nullptr)
        return;
    // The frame, title bar included, is centred in the screen's available area, which leaves out
    // task bars; a window with no screen stays where it is.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace

QString NormaliseLineBreaks(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    // Example: "a\r\n\r\nb" is "a\n\nb" after the first step, "a\nb" after this one and "a\r\nb"
    // at the end, so a blank line between paragraphs is dropped.
    result.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    result.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return result;
}

TMessageDialogForm::TMessageDialogForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(new Ui::MessageDialogForm)
{
    ui->setupUi(this);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    // The size is fixed to the layout's size after the font is set, so the box cannot be resized.
    setFixedSize(size());

    imgInformation = ui->imgInformation;
    imgConfirm = ui->imgConfirm;
    imgWarning = ui->imgWarning;
    imgError = ui->imgError;
    txtMessage = ui->txtMessage;
    btnYes = ui->btnYes;
    btnNo = ui->btnNo;
    btnCancel = ui->btnCancel;
    btnOK = ui->btnOK;

    connect(btnYes, &QPushButton::clicked, this, &TMessageDialogForm::btnYesClick);
    connect(btnNo, &QPushButton::clicked, this, &TMessageDialogForm::btnNoClick);
    connect(btnOK, &QPushButton::clicked, this, &TMessageDialogForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TMessageDialogForm::btnCancelClick);
}

TMessageDialogForm::~TMessageDialogForm()
{
    delete ui;
}

void TMessageDialogForm::btnYesClick()
{
    done(drYes);
}

void TMessageDialogForm::btnNoClick()
{
    done(drNo);
}

void TMessageDialogForm::btnOKClick()
{
    done(drOK);
}

void TMessageDialogForm::btnCancelClick()
{
    done(drCancel);
}

void TMessageDialogForm::reject()
{
    // QDialog's own reject would end with Rejected (0); the close box must give drCancel, the same
    // as the Cancel button.
    done(drCancel);
}

void TMessageDialogForm::keyPressEvent(QKeyEvent *event)
{
    // Escape would reject the dialog; the box answers only to its buttons and its close box.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int ShowMessageDialog(const QString &text, int kind, quint16 buttons, int /*helpContext*/)
{
    // Each box is freed when it closes, so it needs no owning window; as a child of the hidden
    // catalogue window it would stack with that window instead of the one the user works in.
    QPointer<TMessageDialogForm> form = new TMessageDialogForm(nullptr);
    if (QLabel *picture = pictureOf(*form, kind))
        picture->show();
    form->txtMessage->setPlainText(NormaliseLineBreaks(text));
    // With no flag set, no button shows and only the close box ends the box, with drCancel.
    form->btnYes->setVisible(buttons & dbYes);
    form->btnNo->setVisible(buttons & dbNo);
    form->btnOK->setVisible(buttons & dbOK);
    form->btnCancel->setVisible(buttons & dbCancel);
    centreOnDesktop(*form);
    // The QPointer turns null if the box is deleted while exec() runs its event loop, so the
    // delete below then does nothing instead of deleting the box a second time.
    const int result = form->exec();
    delete form;
    return result;
}
