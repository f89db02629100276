#include "app/LoadingForm.h"

#include "app/Settings.h"
#include "platform/ExceptionGuard.h"
#include "platform/Timer.h"
#include "ui_LoadingForm.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QScreen>

TLoadingForm *LoadingForm = nullptr;

namespace {

constexpr int SmallestPixelSize = 7;
// Room kept free at each end of the status line, inside its bevel.
constexpr int StatusMargin = 3;

// Where Tahoma is missing a wider face stands in: a text keeps its place and its whole length,
// and its font shrinks until it fits.
QFont fitted(QFont font, const QString &text, int width)
{
    while (font.pixelSize() > SmallestPixelSize && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

} // namespace

TLoadingForm::TLoadingForm(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), ui(new Ui::LoadingForm)
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    Panel1 = ui->Panel1;
    setFixedSize(size());
    // A status must not take the keyboard from the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(157, 185, 235));
    setPalette(colours);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    QFont heading(QStringLiteral("Tahoma"));
    heading.setPixelSize(19);
    heading.setBold(true);
    heading.setItalic(true);
    Label1->setFont(fitted(heading, Label1->text(), Label1->width()));

    Timer1 = new Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    ExceptionGuard::connect(Timer1, &Timer::timeout, this, [this] { Timer1Timer(); });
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
            centreOnMainWindow();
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
    // Each text starts again from the window's own font: a short one after a long one is not
    // left shrunk.
    Panel1->setFont(fitted(font(), text, Panel1->contentsRect().width() - 2 * StatusMargin));
    Panel1->setText(text);
}

void TLoadingForm::Timer1Timer()
{
    Timer1->setInterval(0);
    hide();
}

void TLoadingForm::centreOnMainWindow()
{
    const QWidget *mainWindow = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QRect area;
    if (mainWindow != nullptr && mainWindow->isVisible())
        area = mainWindow->frameGeometry();
    else if (screen() != nullptr)
        area = screen()->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}
