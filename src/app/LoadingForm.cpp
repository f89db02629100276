#include "app/LoadingForm.h"

#include "app/FitFont.h"
#include "app/Settings.h"
#include "platform/CentreOnOwner.h"
#include "platform/ExceptionGuard.h"
#include "platform/Tahoma.h"
#include "platform/Timer.h"
#include "ui_LoadingForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

TLoadingForm *LoadingForm = nullptr;

namespace {

// Room kept free at each end of the status line, inside its bevel.
constexpr int StatusMargin = 3;
// The shortest time between two paintings of the status line: a screen's frame.
constexpr int StatusFrameMs = 16;

} // namespace

TLoadingForm::TLoadingForm(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), ui(new Ui::LoadingForm)
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    Panel1 = ui->Panel1;
    setFixedSize(size());
    // The status line keeps its designed place and size. Fixed, a new text does not ask the
    // window to lay out again: a list of many frames sets two texts a frame.
    Panel1->setFixedSize(Panel1->size());
    // A status must not take the keyboard from the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(157, 185, 235));
    setPalette(colours);
    setFont(Tahoma::pixelFont(11));
    QFont heading = Tahoma::pixelFont(19, true);
    heading.setItalic(true);
    Label1->setFont(FitFont(heading, Label1->text(), Label1->width()));

    Timer1 = new Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    ExceptionGuard::connect(Timer1, &Timer::timeout, this, [this] { Timer1Timer(); });

    paintStatus_ = new QTimer(this);
    paintStatus_->setSingleShot(true);
    paintStatus_->setInterval(StatusFrameMs);
    connect(paintStatus_, &QTimer::timeout, this, [this] {
        statusPainted_.start();
        fitStatusFont();
        Panel1->setUpdatesEnabled(true); // paints the newest text
    });
}

TLoadingForm::~TLoadingForm()
{
    delete ui;
}

int TLoadingForm::ShowStatus(const QString &text, int mode)
{
    int code = 1;
    try {
        if (!isVisible()) {
            CentreOnOwner(*this);
            show();
        }
        switch (mode) {
        case smCloseNow:
            setStatusText(text);
            hide();
            break;
        case smKeepOpen:
            setStatusText(text);
            break;
        case smCloseDelayed:
            setStatusText(text);
            // The same interval again leaves a running countdown alone.
            Timer1->setInterval(ShowLoading);
            break;
        default:
            break;
        }
        QCoreApplication::processEvents();
        code = 0;
    } catch (...) {
        code = 2;
    }
    return code;
}

void TLoadingForm::setStatusText(const QString &text)
{
    const bool paintNow = !statusPainted_.isValid() || statusPainted_.elapsed() >= StatusFrameMs;
    Panel1->setUpdatesEnabled(paintNow);
    Panel1->setText(text);
    if (paintNow) {
        fitStatusFont();
        statusPainted_.start();
        paintStatus_->stop();
    } else {
        // Measured when painted: measuring texts nobody sees would cost a list of many frames
        // more than sending them.
        if (Panel1->font() != font())
            Panel1->setFont(font());
        if (!paintStatus_->isActive())
            paintStatus_->start();
    }
}

void TLoadingForm::fitStatusFont()
{
    // Each text starts again from the window's own font: a short one after a long one is not
    // left shrunk.
    Panel1->setFont(FitFont(font(), Panel1->text(), Panel1->contentsRect().width() - 2 * StatusMargin));
}

void TLoadingForm::Timer1Timer()
{
    Timer1->setInterval(0);
    hide();
}
