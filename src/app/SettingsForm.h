#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QPushButton;
class SpinEdit;

namespace Ui {
class SettingsForm;
}

// The settings the user may change: the adapter number and how long a delayed status stays in
// the progress window. "Применить" stores them and writes the settings file at once; the
// warning setting's box is hidden and its value carried through.
class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsForm(QWidget *owner = nullptr);
    ~TSettingsForm() override;

    QFrame *Panel1 = nullptr;
    SpinEdit *CSpinEdit_Device = nullptr;      // 1 to 255
    SpinEdit *CSpinEdit_ShowLoading = nullptr; // 1 to 10000 ms
    QCheckBox *CheckBox_WarningDefaultData = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void FormShow();
    // Stores the values and writes the settings file; a file that cannot be written raises
    // EWriteError and leaves the dialog open with the values stored.
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::SettingsForm *ui;
};
