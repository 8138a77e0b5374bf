#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/text_recognizer.h"

namespace lumora::engine {

struct ServerSettings {
    std::string apiKey;
    std::string secretKey;
    std::chrono::seconds tokenLifetime{30LL * 24 * 3600};
    int requestsPerSecond = 0;
    int demoRequestsPerMinute = 0;
    int httpThreads = 8;
    std::filesystem::path scratchFolder;  // where workbooks are written before they are kept
};

// Bounds on what a request may make the engine hold.
inline constexpr std::size_t kMaxRequestBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxImageBytes = 10 * 1024 * 1024;
inline constexpr std::chrono::milliseconds kImageDownloadTimeout{10'000};

// The HTTP side of the engine on 127.0.0.1: the token endpoint, the REST recognition paths, the
// table jobs with their workbook downloads and the demo page, answering as the cloud does.
class EngineServer {
  public:
    EngineServer(TextRecognizer& recognizer, ServerSettings settings);
    ~EngineServer();
    EngineServer(const EngineServer&) = delete;
    EngineServer& operator=(const EngineServer&) = delete;

    // Binds the loopback port (0: a free one); returns the port, or -1 when it cannot be bound.
    int bind(int port);
    // "http://127.0.0.1:<port>"; valid after bind.
    std::string baseUrl() const;
    // Serves until stop(); returns false when serving could not start.
    bool serve();
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lumora::engine
