#pragma once

#include <QProcess>

#include <string>
#include <vector>

namespace lumora::test {

// A lumora-engine process of this build, started with the given options. The constructor
// returns once the engine has printed its base URL (or failed, within a time limit); the
// destructor stops it.
class EngineProcess {
  public:
    explicit EngineProcess(const std::vector<std::string>& options = {});
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // "http://127.0.0.1:<port>"; empty when the engine did not start.
    const std::string& baseUrl() const { return baseUrl_; }
    bool running() const { return process_.state() == QProcess::Running; }

  private:
    QProcess process_;
    std::string baseUrl_;
};

}  // namespace lumora::test
