#include "editor/LabeledEdit.h"

#include <QLabel>

namespace {

// The gap between the label's bottom and the edit's top.
constexpr int LabelSpacing = 3;

QFont tahoma(int points)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    return font;
}

} // namespace

LabeledEdit::LabeledEdit(const QString &label, QWidget *parent) : QLineEdit(parent), label_(new QLabel(label, parent))
{
    setFont(tahoma(12));
    setFrame(false);
    setStyleSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid palette(dark); }"));
    label_->setFont(tahoma(10));
    label_->adjustSize();
    label_->setBuddy(this);
    placeLabel();
}

void LabeledEdit::placeLabel()
{
    label_->move(x(), y() - label_->height() - LabelSpacing);
}

void LabeledEdit::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    placeLabel();
}

void LabeledEdit::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    label_->show();
}

void LabeledEdit::hideEvent(QHideEvent *event)
{
    QLineEdit::hideEvent(event);
    label_->hide();
}
