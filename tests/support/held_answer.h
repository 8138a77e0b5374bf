#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "support/recording_server.h"

namespace lumora::test {

// A slow service: its handler holds each request until the test releases it or the time is up,
// then answers with the reply given. Whether an answer went out tells a test that the program
// gave up before it came.
class HeldAnswer {
  public:
    explicit HeldAnswer(std::chrono::milliseconds holdFor = std::chrono::seconds(5))
        : gate_(std::make_shared<Gate>()), holdFor_(holdFor) {}
    // Lets every held request go on; the handler's threads never outlive the server.
    ~HeldAnswer() { release(); }
    HeldAnswer(const HeldAnswer&) = delete;
    HeldAnswer& operator=(const HeldAnswer&) = delete;

    RecordingServer::Handler handler(Reply reply) const {
        return [gate = gate_, holdFor = holdFor_, reply](const RecordedRequest&) {
            std::unique_lock lock(gate->mutex);
            gate->changed.wait_for(lock, holdFor, [&] { return gate->released; });
            ++gate->answered;
            return reply;
        };
    }
    void release() {
        {
            const std::lock_guard lock(gate_->mutex);
            gate_->released = true;
        }
        gate_->changed.notify_all();
    }
    int answered() const {
        const std::lock_guard lock(gate_->mutex);
        return gate_->answered;
    }

  private:
    struct Gate {
        mutable std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        int answered = 0;
    };
    std::shared_ptr<Gate> gate_;
    std::chrono::milliseconds holdFor_;
};

}  // namespace lumora::test
