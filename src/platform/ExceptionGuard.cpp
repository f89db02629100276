/*
 * Catches exceptions from handlers and from event delivery and shows their text in a modal message
 * box. run calls a handler inside a try. showError queues itself to the application's thread when
 * called from another thread. notify wraps every event dispatch in run.
 */
#include "platform/ExceptionGuard.h"

#include "platform/Exceptions.h"

#include <QMessageBox>
#include <QThread>

namespace ExceptionGuard {

void showError(const QString &message)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(
            application, [message] { showError(message); }, Qt::QueuedConnection);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void run(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const PlatformError &error) {
        showError(error.message());
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        // An unknown exception carries no text, so the box shows an empty message.
        showError(QString());
    }
}

} // namespace ExceptionGuard

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    // When the dispatch throws, handled stays false.
    ExceptionGuard::run([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
