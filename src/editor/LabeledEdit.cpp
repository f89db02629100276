/*
 * Keeps a caption label just above a flat line edit; the label is a sibling on the edit's parent,
 * so the edit moves it on every move of its own and shows or hides it along with itself.
 */
#include "editor/LabeledEdit.h"

#include "platform/Tahoma.h"

#include <QLabel>

namespace {

// The gap between the label's bottom and the edit's top.
constexpr int LabelSpacing = 3;

} // namespace

LabeledEdit::LabeledEdit(const QString &label, QWidget *parent) : QLineEdit(parent), label_(new QLabel(label, parent))
{
    setFont(Tahoma::font(12));
    setFrame(false);
    setStyleSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid palette(dark); }"));
    label_->setFont(Tahoma::font(10));
    // Sized before placeLabel runs, so the first placement uses the label's real height.
    label_->adjustSize();
    label_->setBuddy(this);
    placeLabel();
}

void LabeledEdit::placeLabel()
{
    // The label's bottom sits LabelSpacing above the edit's top, left edges aligned: an edit at y
    // 40 with a 15-pixel label puts the label at y 22.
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
