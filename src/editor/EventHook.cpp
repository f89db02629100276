/*
 * The hook is parented to the watched object and filters its events. It returns false, so events
 * are never swallowed.
 */
#include "editor/EventHook.h"

EventHook::EventHook(QObject *watched, QEvent::Type type, std::function<void()> action)
    : QObject(watched), type_(type), action_(std::move(action))
{
    watched->installEventFilter(this);
}

bool EventHook::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == type_)
        action_();
    return false;
}
