/*
 * Runs posted jobs on one thread that sleeps on the condition variable between jobs. A post
 * replaces any job still waiting in the single slot. Destruction lets the running job finish and
 * then joins the thread.
 */
#include "app/worker_thread.h"

namespace lumora {

WorkerThread::WorkerThread() : thread_([this] { serve(); }) {}

WorkerThread::~WorkerThread() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void WorkerThread::post(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        job_ = std::move(job);
    }
    changed_.notify_all();
}

void WorkerThread::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || job_; });
        if (ending_) {
            return;
        }
        std::function<void()> job = std::move(job_);
        job_ = nullptr;
        // The job is run unlocked, so post and the destructor can take the mutex while it runs.
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace lumora
