/*
 * The settings dialog. Its controls are filled from the globals in Settings.h each time the dialog
 * is shown by the program. OK copies the controls back into the globals and writes the settings
 * file before closing; Cancel leaves the globals as they were.
 */
#include "app/SettingsForm.h"

#include "app/Pictures.h"
#include "app/Settings.h"
#include "platform/CentreOnOwner.h"
#include "platform/ExceptionGuard.h"
#include "platform/SpinEdit.h"
#include "platform/Tahoma.h"
#include "ui_SettingsForm.h"

#include <QShowEvent>

TSettingsForm::TSettingsForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      ui(new Ui::SettingsForm)
{
    ui->setupUi(this);
    setFont(Tahoma::pixelFont(11));
    // The size is fixed to the designed size after the font is set, so the layout cannot be
    // stretched.
    setFixedSize(size());

    Panel1 = ui->Panel1;
    CSpinEdit_Device = ui->CSpinEdit_Device;
    CSpinEdit_ShowLoading = ui->CSpinEdit_ShowLoading;
    CheckBox_WarningDefaultData = ui->CheckBox_WarningDefaultData;
    btnOK = ui->btnOK;
    btnCancel = ui->btnCancel;

    QPalette colours = Panel1->palette();
    colours.setColor(QPalette::Window, QColor(0xA6, 0xC1, 0xEA));
    Panel1->setPalette(colours);
    const QFont bold = Tahoma::pixelFont(11, true);
    for (QWidget *label : {static_cast<QWidget *>(ui->Label2), static_cast<QWidget *>(ui->Label5),
                           static_cast<QWidget *>(CheckBox_WarningDefaultData)})
        label->setFont(bold);

    btnOK->setIcon(Pictures::buttonIcon(Pictures::ButtonGlyph::Apply));
    btnCancel->setIcon(Pictures::buttonIcon(Pictures::ButtonGlyph::Cancel));
    ExceptionGuard::connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    ExceptionGuard::connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    CentreOnOwner(*this);
}

TSettingsForm::~TSettingsForm()
{
    delete ui;
}

void TSettingsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised dialog is restored.
    // Only a show by the program reloads the values, so a restore keeps what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void TSettingsForm::FormShow()
{
    CSpinEdit_Device->setValue(Usb_NoDevice);
    CSpinEdit_ShowLoading->setValue(ShowLoading);
    CheckBox_WarningDefaultData->setChecked(WarningDefaultData);
}

void TSettingsForm::btnOKClick()
{
    // The globals are set before Save because Save writes the globals, not the controls; accept is
    // reached only when Save has returned.
    Usb_NoDevice = CSpinEdit_Device->value();
    ShowLoading = CSpinEdit_ShowLoading->value();
    WarningDefaultData = CheckBox_WarningDefaultData->isChecked();
    CSettings().Save();
    accept();
}

void TSettingsForm::btnCancelClick()
{
    reject();
}
