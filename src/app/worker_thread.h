#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace lumora {

// A thread that lives as long as its owner and runs the job posted to it. It holds one job: post
// the next once the last has run.
class WorkerThread {
  public:
    WorkerThread();
    // Waits for the job in hand, if any; jobs still queued are dropped.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void post(std::function<void()> job);

  private:
    void serve();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace lumora
