#pragma once

#include <QObject>

#include <atomic>
#include <functional>

#include "app/worker_thread.h"
#include "net/transfer_waiter.h"

namespace lumora {

// Waits for the program's transfers without blocking the window: each one runs on a worker
// thread while the window's events go on being handled. Esc, anywhere in the program, stops the
// transfer in flight. A stop holds for every later transfer until `allowRequests`, so that one
// stop ends the whole recognition (a token request and the request that needs the token).
class RequestWaiter : public QObject, public TransferWaiter {
  public:
    // `onBusyChanged` runs on the window's thread as a transfer starts (true) and ends (false).
    explicit RequestWaiter(std::function<void(bool busy)> onBusyChanged);

    void run(const Transfer& transfer) override;

    // Ends the transfer in flight at once and every later one before it starts.
    void stopRequests() { stopRequested_.store(true); }
    void allowRequests() {
        stopRequested_.store(false);
        cutShort_ = false;
    }
    bool stopRequested() const { return stopRequested_.load(); }
    // A transfer is in flight.
    bool busy() const { return busy_; }
    // Since `allowRequests`, a transfer has been stopped before its end.
    bool cutShort() const { return cutShort_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void(bool busy)> onBusyChanged_;
    std::atomic<bool> stopRequested_{false};
    bool busy_ = false;
    bool cutShort_ = false;
    // One thread for the life of the waiter: a new thread per request made a batch several times
    // slower on a loaded machine.
    WorkerThread worker_;
};

}  // namespace lumora
