#include "platform/SpinEdit.h"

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
}

void SpinEdit::setBounds(int minimum, int maximum)
{
    if (minimum == maximum)
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        setRange(minimum, maximum);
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
    return number < minimum() || number > maximum() ? QValidator::Intermediate : QValidator::Acceptable;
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
    if (!ok)
        return minimum();
    return int(qBound(qlonglong(minimum()), number, qlonglong(maximum())));
}
