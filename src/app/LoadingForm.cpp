#include "app/LoadingForm.h"

#include "app/Settings.h"
#include "platform/ExceptionGuard.h"
#include "platform/Timer.h"
#include "ui_LoadingForm.h"

#include <QCoreApplication>
#include <QScreen>

TLoadingForm *LoadingForm = nullptr;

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
    // Where Tahoma is missing a wider face stands in; the heading keeps its place and shrinks.
    while (heading.pixelSize() > 9 && QFontMetrics(heading).horizontalAdvance(Label1->text()) > Label1->width())
        heading.setPixelSize(heading.pixelSize() - 1);
    Label1->setFont(heading);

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
            Panel1->setText(text);
            hide();
            break;
        case smKeepOpen:
            Panel1->setText(text);
            break;
        case smCloseDelayed:
            Panel1->setText(text);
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
