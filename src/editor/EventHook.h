#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

// Runs an action whenever the watched object receives an event of one type; the event then goes
// on to the object as before. The hook lives as long as the watched object.
class EventHook : public QObject {
public:
    EventHook(QObject *watched, QEvent::Type type, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QEvent::Type type_;
    std::function<void()> action_;
};
