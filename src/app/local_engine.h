#pragma once

#include <QProcess>
#include <QString>

#include <optional>
#include <string>

namespace lumora {

// The option "--local-engine[=PATH]": nothing when it is not given, else the engine program
// named (empty when no path was given).
std::optional<QString> localEngineOption(int argc, char* argv[]);

// A lumora-engine started for one run of Lumora: its address becomes the service hosts of the
// run, and it ends with the object (or, should Lumora die, when its standard input closes).
class LocalEngine {
  public:
    // Starts `program` (empty: lumora-engine beside this program, else from PATH) on a free port
    // and waits, within a time limit, for the address it prints.
    explicit LocalEngine(const QString& program);
    ~LocalEngine();
    LocalEngine(const LocalEngine&) = delete;
    LocalEngine& operator=(const LocalEngine&) = delete;

    // "http://127.0.0.1:<port>"; empty when the engine did not start.
    const std::string& baseUrl() const { return baseUrl_; }

  private:
    QProcess process_;
    std::string baseUrl_;
};

}  // namespace lumora
