#pragma once

#include <optional>
#include <string>

namespace lumora::engine {

// The command line of lumora-engine.
struct EngineOptions {
    int port = 0;  // 0: a free port of the system's choosing
    std::string apiKey;
    std::string secretKey;
    long long tokenLifetimeSeconds = 30LL * 24 * 3600;
    int requestsPerSecond = 0;      // REST recognition requests; 0: no limit
    int demoRequestsPerMinute = 0;  // demo page requests; 0: no limit
    int workers = 0;                // pictures read at once; 0: one per core
    std::string language = "chi_sim";
    bool stopWithStandardInput = false;
};

// The options, or nothing with `message` telling what is wrong (or holding the help text, with
// `exitCode` 0).
std::optional<EngineOptions> parseEngineOptions(int argc, char* argv[], std::string& message,
                                                int& exitCode);

}  // namespace lumora::engine
