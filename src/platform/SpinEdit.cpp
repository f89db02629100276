/*
 * Lets a QSpinBox show a value beyond its bounds. showValue widens the box's own range around that
 * value and keeps the real bounds in beyond_, which lower, upper, validation, stepping and
 * nearestValue go by. fitRange runs on each value change and restores the real range once the
 * value is back within it.
 */
#include "platform/SpinEdit.h"

#include <algorithm>
#include <limits>

namespace {

bool isSignOnly(const QString &text)
{
    return text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+");
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent) : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    connect(this, &QSpinBox::valueChanged, this, &SpinEdit::fitRange);
}

void SpinEdit::setBounds(int minimum, int maximum)
{
    beyond_.reset();
    // Equal bounds, such as 0 and 0, lift every limit and give the full int range.
    if (minimum == maximum)
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        setRange(minimum, maximum);
}

void SpinEdit::showValue(int value)
{
    const std::pair<int, int> bounds(lower(), upper());
    // Wide enough on the way for the value shown before and the one shown now: neither is
    // brought to a bound, and no change fires but the one to the new value.
    setRange(std::min({bounds.first, value, this->value()}), std::max({bounds.second, value, this->value()}));
    beyond_ = bounds;
    setValue(value);
    // While the value is still beyond the bounds, the range shrinks to the bounds plus that value:
    // bounds 0..10 with 25 give 0..25. Within the bounds, fitRange is called here because setValue
    // fires no change when the value was already shown.
    if (isBeyondBounds(value))
        setRange(qMin(bounds.first, value), qMax(bounds.second, value));
    else
        fitRange();
}

void SpinEdit::fitRange()
{
    if (!beyond_ || isBeyondBounds(value()))
        return;
    // beyond_ is cleared before setRange, so a change fired by setRange finds nothing left to fit.
    const std::pair<int, int> bounds = *std::exchange(beyond_, std::nullopt);
    setRange(bounds.first, bounds.second);
}

QValidator::State SpinEdit::validate(QString &input, int &) const
{
    const QString text = input.trimmed();
    if (isSignOnly(text))
        return QValidator::Intermediate;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok)
        return QValidator::Invalid;
    // The value shown stands while its text does, even beyond the bounds.
    return isBeyondBounds(number) && number != value() ? QValidator::Intermediate : QValidator::Acceptable;
}

void SpinEdit::fixup(QString &input) const
{
    input = textFromValue(nearestValue(input));
}

int SpinEdit::valueFromText(const QString &text) const
{
    return nearestValue(text);
}

int SpinEdit::nearestValue(const QString &text) const
{
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    // Text that is no number reads as the lower bound. The value already shown is kept even when
    // it lies beyond the bounds.
    if (!ok)
        return lower();
    if (number == value())
        return value();
    return int(qBound(qlonglong(lower()), number, qlonglong(upper())));
}

void SpinEdit::stepBy(int steps)
{
    if (!isBeyondBounds(value())) {
        QSpinBox::stepBy(steps);
        return;
    }
    // From beyond the bounds, one step lands in the bounded range: with bounds 0..10 and a value
    // of 25, a step down gives 10.
    const qint64 stepped = qint64(value()) + qint64(steps) * singleStep();
    setValue(int(qBound(qint64(lower()), stepped, qint64(upper()))));
    selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    if (isReadOnly() || !isBeyondBounds(value()))
        return QSpinBox::stepEnabled();
    return value() > upper() ? StepDownEnabled : StepUpEnabled;
}
