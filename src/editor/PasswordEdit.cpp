#include "editor/PasswordEdit.h"

#include "editor/EventHook.h"

#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QValidator>
#include <algorithm>

namespace {

// Where each of the text's first `most` characters ends, characters as the user sees them: a
// letter with its accents, an emoji with its modifiers and the emoji joined to it, a character
// beyond the 16-bit range (two UTF-16 units) are one each.
QList<qsizetype> characterEnds(const QString &text, qsizetype most)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype end = finder.toNextBoundary(); end > 0 && ends.size() < most; end = finder.toNextBoundary())
        ends.append(end);
    return ends;
}

// The text's first `count` characters, the whole text when it holds no more.
QString firstCharacters(const QString &text, qsizetype count)
{
    const QList<qsizetype> ends = characterEnds(text, count + 1);
    return count < ends.size() ? text.left(count > 0 ? ends[count - 1] : 0) : text;
}

qsizetype characterCount(const QString &text, qsizetype most)
{
    return characterEnds(text, most).size();
}

} // namespace

// Every change of an edit's text passes its validator, whichever road it took, with the cursor
// just after what came in (at the end for a text set whole). Knowing the text as it was, the
// bound tells what came in and keeps of it what fits.
class PasswordBound : public QValidator {
public:
    using QValidator::QValidator;

    // The text the edit is given next is taken whole: it is shown, not edited.
    void Take(const QString &text) { held_ = text; }

    State validate(QString &input, int &pos) const override
    {
        if (input == held_)
            return Acceptable;
        // After the cursor stands the end of the text as it was, unless it was set whole.
        const qsizetype cursor = std::clamp<qsizetype>(pos, 0, input.size());
        qsizetype after = input.size() - cursor;
        if (after > held_.size() || !held_.endsWith(QStringView(input).mid(cursor)))
            after = 0;
        // Before what came in stands the start of the text as it was.
        const qsizetype room = std::min(input.size(), held_.size()) - after;
        qsizetype before = 0;
        while (before < room && input.at(before) == held_.at(before))
            ++before;
        // The two halves of a character beyond the 16-bit range go together.
        if (before > 0 && input.at(before - 1).isHighSurrogate())
            --before;
        const QString head = input.left(before);
        const QString tail = input.right(after);
        const QString came = input.mid(before, input.size() - after - before);
        // The longest start of what came in that fits, whole characters only. Of a long text
        // only the first few characters are looked at: beyond the limit and the one or two the
        // text's ends may join to the characters next to them, none fits.
        constexpr int Limit = PasswordEdit::MaxCharacters;
        qsizetype taken = 0;
        for (const qsizetype end : characterEnds(came, Limit + 2)) {
            if (characterCount(head + came.left(end) + tail, Limit + 1) > Limit)
                break;
            taken = end;
        }
        // A longer password kept from a file is cut as soon as it is edited.
        input = firstCharacters(head + came.left(taken) + tail, Limit);
        pos = int(std::min(before + taken, input.size()));
        held_ = input;
        return Acceptable;
    }

private:
    // The text as the edit holds it: validation is the one place that every change passes.
    mutable QString held_;
};

PasswordEdit::PasswordEdit(const QString &label, QWidget *parent)
    : LabeledEdit(label, parent), bound_(new PasswordBound(this))
{
    setValidator(bound_);
    setEchoMode(QLineEdit::Password);
    new EventHook(this, QEvent::FocusIn, [this] { setEchoMode(QLineEdit::Normal); });
    new EventHook(this, QEvent::FocusOut, [this] { setEchoMode(QLineEdit::Password); });
    fitBullets();
}

void PasswordEdit::changeEvent(QEvent *event)
{
    LabeledEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitBullets();
}

void PasswordEdit::fitBullets()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // What the frame and the margins take of the edit's width, whatever that width is.
    const QMargins margins = textMargins();
    const int frame = width() - style()->subElementRect(QStyle::SE_LineEditContents, &option, this).width() +
                      margins.left() + margins.right();
    const QChar bullet(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, this));
    // A line edit keeps two pixels clear on either side of its text, a pixel past the text for
    // the cursor, and scrolls as soon as the text takes more.
    setMinimumWidth(frame + 2 * 2 + fontMetrics().horizontalAdvance(QString(MaxCharacters, bullet)) + 2);
}

void PasswordEdit::ShowPassword(const QString &password)
{
    const QSignalBlocker hold(this);
    bound_->Take(password);
    setText(password);
}
