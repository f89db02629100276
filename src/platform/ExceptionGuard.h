#pragma once

#include <QApplication>
#include <functional>

// What the platform's application object did for the program: an error escaping a handler
// is shown in a message box with its text, and the program goes on.
namespace ExceptionGuard {

// The application title is the caption of these boxes. Only the GUI thread shows them: an
// error met in another thread (the adapter library's bus thread) is handed to the GUI thread
// and shown there, and the thread that met it goes on at once.
void showError(const QString &message);

// Runs a handler; an exception it raises is shown and goes no further.
void run(const std::function<void()> &handler);

// Connects a signal to a handler that runs guarded, so no exception crosses the event loop.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection connect(Sender *sender, Signal signal, QObject *context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler](auto &&...) { run(handler); });
}

} // namespace ExceptionGuard

// The backstop: an exception that still reaches the event dispatch of any thread is shown.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
