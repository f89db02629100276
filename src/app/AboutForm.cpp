#include "app/AboutForm.h"

#include "app/FitFont.h"
#include "app/MessageDialog.h"
#include "app/Pictures.h"
#include "app/VersionInfo.h"
#include "platform/BitmapBold.h"
#include "platform/CentreOnOwner.h"
#include "ui_AboutForm.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {

QFont labelFont(const char *family, int pixels, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The program's name in the designed face where the machine has it; else in one as informal that
// holds Cyrillic and a real bold. Left to the system, the designed name finds a calligraphic
// italic without a bold.
const QStringList InformalFaces = {QStringLiteral("Comic Sans MS"), QStringLiteral("Comfortaa")};

// Texts keep this far from the window's right edge; the bottom left ones also from the button.
constexpr int Margin = 6;

} // namespace

TAboutForm::TAboutForm(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), ui(new Ui::AboutForm)
{
    ui->setupUi(this);
    setFixedSize(size());
    imageAbout = ui->imageAbout;
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    Label3 = ui->Label3;
    Label4 = ui->Label4;
    Label5 = ui->Label5;
    Label6 = ui->Label6;
    Label_Version = ui->Label_Version;
    btnOk = ui->btnOk;

    imageAbout->setPixmap(Pictures::aboutPicture());
    imageAbout->installEventFilter(this);
    btnOk->setIcon(Pictures::buttonIcon(Pictures::ButtonGlyph::OK));
    connect(btnOk, &QPushButton::clicked, this, &TAboutForm::btnOkClick);

    QFont informal = labelFont("Comic Sans MS", 24, true);
    informal.setFamilies(InformalFaces);
    Label6->setFont(informal);
    for (QLabel *label : {Label3, Label4, Label_Version}) {
        label->setFont(labelFont("MS Sans Serif", 13, true));
        BitmapBold::apply(*label);
    }
    Label1->setFont(labelFont("Arial", 13, true));
    for (QLabel *label : {Label2, Label5}) {
        label->setFont(labelFont("MS Sans Serif", 13, false));
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(colours);
    }
    for (QLabel *label : {Label1, Label2, Label3, Label4, Label5, Label6, Label_Version}) {
        label->setTextFormat(Qt::PlainText);
        place(label, label->text());
    }

    CentreOnOwner(*this);
}

TAboutForm::~TAboutForm()
{
    delete ui;
}

void TAboutForm::place(QLabel *label, const QString &text)
{
    // The maker's lines end before the OK button, the others at the window's edge.
    const bool besideButton = label->y() + label->height() > btnOk->y();
    const int right = besideButton ? btnOk->x() - Margin : width() - Margin;
    label->setFont(FitFont(label->font(), text, right - label->x()));
    label->setText(text);
    label->adjustSize();
}

void TAboutForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TAboutForm::FormShow()
{
    QString version;
    GetVersionInfo(nullptr, &version, nullptr, nullptr);
    place(Label_Version, QStringLiteral("Версия: ") + version);
}

void TAboutForm::imageAboutMouseDown(Qt::MouseButton, const QPoint &globalAt)
{
    if (isMaximized())
        return;
    // The window system moves the window where it can, as a caption bar's drag would.
    if (windowHandle() != nullptr && windowHandle()->startSystemMove())
        return;
    dragging_ = true;
    dragOffset_ = globalAt - pos();
}

void TAboutForm::btnOkClick()
{
    done(drOK);
}

void TAboutForm::keyPressEvent(QKeyEvent *event)
{
    // Only OK closes the window: it has no close box and no cancel button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TAboutForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != imageAbout)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        imageAboutMouseDown(mouse->button(), mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseMove:
        if (dragging_)
            move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - dragOffset_);
        return dragging_;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            dragging_ = false;
        return true;
    default:
        return false;
    }
}
