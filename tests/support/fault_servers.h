#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace lumora::test {

// A TCP server on 127.0.0.1 that takes each connection in turn, reads what it is sent and answers
// in a way no HTTP client should accept as an answer.
class FaultServer {
  public:
    enum class Behaviour {
        Garbage,         // bytes that are no HTTP, then the connection closes
        EndlessChunked,  // a 200 whose chunked body never ends
    };
    explicit FaultServer(Behaviour behaviour);
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    std::string url(std::string_view target = "") const;

  private:
    void serve();
    void answer(int connection);

    Behaviour behaviour_;
    int listening_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// An HTTPS server on 127.0.0.1 with a certificate it signed itself, answering every path with a
// recognition result; a client that verifies certificates must refuse it.
class SelfSignedServer {
  public:
    SelfSignedServer();
    ~SelfSignedServer();
    SelfSignedServer(const SelfSignedServer&) = delete;
    SelfSignedServer& operator=(const SelfSignedServer&) = delete;

    std::string url(std::string_view target = "") const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace lumora::test
