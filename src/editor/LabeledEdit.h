#pragma once

#include <QLineEdit>

class QLabel;

// A line edit with its caption label standing just above it; the label moves and shows with
// the edit. Flat, without a border of its own.
class LabeledEdit : public QLineEdit {
    Q_OBJECT
public:
    // The label is placed on the same parent as the edit.
    LabeledEdit(const QString &label, QWidget *parent = nullptr);

    QLabel *EditLabel() const { return label_; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void placeLabel();

    QLabel *label_;
};
