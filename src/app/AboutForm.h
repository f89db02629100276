#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;

namespace Ui {
class AboutForm;
}

// What the program is and which version runs: a borderless window filled by a picture, dragged
// by that picture with any mouse button and closed by its OK button (or Enter).
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *owner = nullptr);
    ~TAboutForm() override;

    QLabel *imageAbout = nullptr;
    QLabel *Label1 = nullptr; // the maker's name
    QLabel *Label2 = nullptr; // the maker's web address
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr; // a contact address, hidden
    QLabel *Label6 = nullptr;
    QLabel *Label_Version = nullptr;
    QPushButton *btnOk = nullptr;

    void FormShow();
    // Starts a drag of the window from a press at `globalAt`; nothing while maximised.
    void imageAboutMouseDown(Qt::MouseButton button, const QPoint &globalAt);
    void btnOkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Sets a label's text in its designed font, shrunk where a wider face stands in, so that it
    // stays inside the window.
    void place(QLabel *label, const QString &text);

    Ui::AboutForm *ui;
    bool dragging_ = false;
    QPoint dragOffset_; // from the mouse to the window's corner
};
