#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;
class Timer;

namespace Ui {
class LoadingForm;
}

// What a status does to the progress window; any other value only shows the window.
enum TStatusMode { smCloseNow = 0, smKeepOpen = 1, smCloseDelayed = 2 };

// The progress window: a small borderless window on top of the others with a fixed heading and
// one status line, telling the user what a long operation is doing.
class TLoadingForm : public QWidget {
    Q_OBJECT
public:
    explicit TLoadingForm(QWidget *owner = nullptr);
    ~TLoadingForm() override;

    QLabel *Label1 = nullptr;
    QLabel *Panel1 = nullptr; // the status line
    Timer *Timer1 = nullptr;  // closes the window ShowLoading ms after a delayed status

    // Shows the window, applies the status and lets pending events run, so the window repaints
    // during long operations; any handler or timer of the program may run inside this call.
    // Returns 0, or 2 when something failed on the way (the window is left as far as it got).
    int ShowStatus(const QString &text, int mode);

    void Timer1Timer();

private:
    // The whole text, in a smaller font where the window's own is too wide for the line.
    void setStatusText(const QString &text);
    void fitStatusFont();

    Ui::LoadingForm *ui;
    // A status line changed faster than a screen can show it is painted at the screen's pace:
    // the newest text shows within one frame, and a list of many frames sent is not held up
    // painting texts nobody could read.
    QElapsedTimer statusPainted_;
    QTimer *paintStatus_ = nullptr;
};

// The one progress window, created by the program entry; none until then.
extern TLoadingForm *LoadingForm;
