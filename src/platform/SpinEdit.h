#pragma once

#include <QSpinBox>
#include <optional>
#include <utility>

// The spin edit the windows were laid out with. A value set by code with setValue shows the
// nearest bound; one set with showValue shows as it is, even beyond the bounds, and stays until
// the user changes it. Typing is free while it lasts (digits and signs, letters refused), and a
// typed value out of range is brought to the nearest bound when the edit loses the focus; a text
// that is no number reads as the lower bound. Steps stay within the bounds, and from a value
// beyond them go only towards them. Equal bounds mean no bounds at all, as on the designer's
// boxes. Its change signal (valueChanged) fires for values set by code too.
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr);

    void setBounds(int minimum, int maximum);
    void showValue(int value);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    int valueFromText(const QString &text) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    // While a value beyond the bounds is shown the box's own range takes it in, and the bounds
    // are kept here.
    int lower() const { return beyond_ ? beyond_->first : minimum(); }
    int upper() const { return beyond_ ? beyond_->second : maximum(); }
    bool isBeyondBounds(qint64 value) const { return value < lower() || value > upper(); }
    // Back to the bounds once the value is within them.
    void fitRange();
    int nearestValue(const QString &text) const;

    std::optional<std::pair<int, int>> beyond_;
};
