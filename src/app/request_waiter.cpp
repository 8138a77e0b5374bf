#include "app/request_waiter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QThread>

#include <exception>

namespace lumora {

RequestWaiter::RequestWaiter(std::function<void(bool busy)> onBusyChanged)
    : onBusyChanged_(std::move(onBusyChanged)) {}

void RequestWaiter::run(const Transfer& transfer) {
    // Only the window's thread has events to keep flowing; a stopped transfer ends at once; and a
    // transfer never waits inside another one's wait.
    if (QThread::currentThread() != thread() || stopRequested_.load() || busy_) {
        transfer(stopRequested_);
        cutShort_ = cutShort_ || stopRequested_.load();
        return;
    }
    busy_ = true;
    onBusyChanged_(true);
    QCoreApplication::instance()->installEventFilter(this);

    QEventLoop loop;
    std::exception_ptr failure;
    worker_.post([&] {
        try {
            transfer(stopRequested_);
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued, so the loop quits from its own thread once it is running.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    cutShort_ = cutShort_ || stopRequested_.load();

    QCoreApplication::instance()->removeEventFilter(this);
    busy_ = false;
    onBusyChanged_(false);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

bool RequestWaiter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stopRequests();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lumora
