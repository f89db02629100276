#pragma once

#include <QSpinBox>

// The spin edit the windows were laid out with. A value set by code shows the nearest bound;
// typing is free while it lasts (digits and signs, letters refused), and a typed value out of
// range is brought to the nearest bound when the edit loses the focus; a text that is no number
// reads as the lower bound. Equal bounds mean no bounds at all, as on the designer's boxes.
// Its change signal (valueChanged) fires for values set by code too.
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr);

    void setBounds(int minimum, int maximum);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    int valueFromText(const QString &text) const override;

private:
    int nearestValue(const QString &text) const;
};
