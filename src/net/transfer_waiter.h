#pragma once

#include <atomic>
#include <functional>

namespace lumora {

// A transfer gives up soon after the flag it is handed turns true.
using Transfer = std::function<void(const std::atomic<bool>& stopRequested)>;

// How the program waits for a blocking transfer. Without a waiter a transfer runs in place, on
// the caller's thread; the window installs one that keeps its events flowing meanwhile and lets
// the user stop the transfer. The recognition code never sees the difference.
class TransferWaiter {
  public:
    virtual ~TransferWaiter() = default;
    // Runs `transfer` to its end and returns then.
    virtual void run(const Transfer& transfer) = 0;
};

// Installs the waiter every later transfer goes through.
void setTransferWaiter(TransferWaiter* waiter);
// Takes `waiter` away again if it is the one installed; transfers then run in place.
void removeTransferWaiter(TransferWaiter* waiter);

// Runs one transfer through the installed waiter, or in place.
void runTransfer(const Transfer& transfer);

}  // namespace lumora
