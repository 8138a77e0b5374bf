/*
 * Routes each transfer through one atomic waiter pointer, or runs it in place with a never-set
 * stop flag.
 */
#include "net/transfer_waiter.h"

namespace lumora {
namespace {

std::atomic<TransferWaiter*> installedWaiter{nullptr};

}  // namespace

void setTransferWaiter(TransferWaiter* waiter) {
    installedWaiter.store(waiter);
}

void removeTransferWaiter(TransferWaiter* waiter) {
    // Clears only if `waiter` is still the one installed; a newer waiter stays.
    installedWaiter.compare_exchange_strong(waiter, nullptr);
}

void runTransfer(const Transfer& transfer) {
    if (TransferWaiter* waiter = installedWaiter.load()) {
        waiter->run(transfer);
        return;
    }
    static const std::atomic<bool> never{false};
    transfer(never);
}

}  // namespace lumora
