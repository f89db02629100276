/*
 * A timer polls every 5 ms for the active modal widget. Each new one is recorded through describe,
 * given an event filter, and handed the next queued answer, or closed when none is queued. Answers
 * run later from the event queue through a QPointer, so a window deleted meanwhile is skipped. The
 * answered_ list keeps a window from being answered twice while it stays up; its Hide event takes
 * it off, so a reused dialog is answered again the next time it shows.
 */
#include "support/ModalAnswerer.h"

#include "app/MessageDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QWidget>
#include <algorithm>

namespace {

// Every '&' is removed, then outer blanks, so "&Yes " compares equal to "Yes".
QString plainCaption(QString caption)
{
    return caption.remove(QLatin1Char('&')).trimmed();
}

QAbstractButton *findButton(QWidget *window, const QString &name)
{
    // An objectName match wins over any caption match; among captions the first child in
    // findChildren order is taken.
    if (auto *button = window->findChild<QAbstractButton *>(name))
        return button;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (plainCaption(button->text()) == name)
            return button;
    return nullptr;
}

// A widget counts as shown only when it exists and is not explicitly hidden; isHidden does not
// look at whether its parents are visible.
bool shown(const QWidget *window, const char *child)
{
    const auto *widget = window->findChild<QWidget *>(QLatin1String(child));
    return widget != nullptr && !widget->isHidden();
}

} // namespace

ModalAnswerer::ModalAnswerer(QObject *parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
    // The poll runs for the object's whole life, so answers queued at any time apply to windows
    // found after they are queued.
    timer_.start(5);
}

ModalAnswerer &ModalAnswerer::click(const QString &button)
{
    answers_.append([button](QWidget *window) {
        if (QAbstractButton *target = findButton(window, button)) {
            target->click();
            return;
        }
        // A missing button does not fail the test by itself: the window is closed so the flow can
        // go on.
        qWarning("ModalAnswerer: %s has no button %s; closing it", qPrintable(window->objectName()),
                 qPrintable(button));
        window->close();
    });
    return *this;
}

ModalAnswerer &ModalAnswerer::close()
{
    answers_.append([](QWidget *window) { window->close(); });
    return *this;
}

ModalAnswerer &ModalAnswerer::handle(const std::function<void(QWidget *)> &callback)
{
    answers_.append(callback);
    return *this;
}

QStringList ModalAnswerer::texts() const
{
    QStringList result;
    for (const Window &window : windows_)
        result << window.text;
    return result;
}

int ModalAnswerer::unexpected() const
{
    return int(std::count_if(windows_.begin(), windows_.end(), [](const Window &w) { return !w.expected; }));
}

void ModalAnswerer::poll()
{
    QWidget *window = QApplication::activeModalWidget();
    // Only the topmost active modal widget is seen, and one already answered that is still up is
    // skipped on every tick.
    if (window == nullptr || answered_.contains(window))
        return;
    // Entries of deleted windows have turned null; dropping them keeps the list from growing.
    answered_.removeAll(nullptr);
    answered_.append(window);
    window->installEventFilter(this);
    Window record = describe(window);
    // Decided before takeFirst, so each window takes exactly one answer, in queue order.
    record.expected = !answers_.isEmpty();
    windows_.append(record);
    if (!record.expected)
        qWarning("ModalAnswerer: no answer queued for %s \"%s\"; closing it", qPrintable(record.className),
                 qPrintable(record.text));
    answer(
        window, record.expected ? answers_.takeFirst() : [](QWidget *w) { w->close(); });
}

bool ModalAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    // A window that closed asks anew when it is shown again (a file dialog kept for its next use).
    if (event->type() == QEvent::Hide) {
        // `watched` is always a window given this filter in poll, so the cast holds.
        answered_.removeAll(static_cast<QWidget *>(watched));
        watched->removeEventFilter(this);
    }
    // Returning false lets the Hide event go on to the window.
    return false;
}

// The answer runs from the event queue rather than inside this timer's tick, so windows that
// it opens in turn are seen by later ticks.
void ModalAnswerer::answer(QWidget *window, const std::function<void(QWidget *)> &action)
{
    // The QPointer turns null if the window is deleted before the queued call runs, and the action
    // is then skipped.
    QPointer<QWidget> target = window;
    QMetaObject::invokeMethod(
        this,
        [target, action] {
            if (target != nullptr)
                action(target);
        },
        Qt::QueuedConnection);
}

ModalAnswerer::Window ModalAnswerer::describe(QWidget *window)
{
    Window record;
    record.name = window->objectName();
    record.className = QString::fromLatin1(window->metaObject()->className());
    record.caption = window->windowTitle();
    // For the program's message box, the kind is the last listed picture that shows, and the
    // buttons are the OR of the bits of every shown button; with btnYes and btnNo shown that is
    // dbYes | dbNo.
    if (auto *box = qobject_cast<TMessageDialogForm *>(window)) {
        record.text = box->txtMessage->toPlainText();
        const std::pair<const char *, int> pictures[] = {{"imgWarning", dkWarning},
                                                         {"imgError", dkError},
                                                         {"imgInformation", dkInformation},
                                                         {"imgConfirm", dkConfirmation}};
        for (const auto &[picture, kind] : pictures)
            if (shown(window, picture))
                record.kind = kind;
        const std::pair<const char *, quint16> buttons[] = {
            {"btnYes", dbYes}, {"btnNo", dbNo}, {"btnOK", dbOK}, {"btnCancel", dbCancel}};
        for (const auto &[button, bit] : buttons)
            if (shown(window, button))
                record.buttons |= bit;
    } else if (auto *box = qobject_cast<QMessageBox *>(window)) {
        // Any other window keeps an empty text, kind -1 and no buttons.
        record.text = box->text();
    }
    return record;
}
