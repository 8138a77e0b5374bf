// lumora-engine: the local recognition server. Prints its base URL as the first line of standard
// output once it accepts connections on 127.0.0.1, then serves until it is stopped.

#include <curl/curl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "engine/engine_options.h"
#include "engine/engine_server.h"
#include "engine/tesseract_recognizer.h"

namespace {

using namespace lumora::engine;

// A private folder for the workbooks while the library writes them, removed at the end.
std::filesystem::path makeScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-engine-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch folder");
    }
    return pattern;
}

sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// SIGINT and SIGTERM stop the server and let the program clean up: they are blocked in every
// thread (this runs before any is started) and taken by one that waits for them.
void blockStopSignals() {
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void stopOnSignals(EngineServer& server) {
    std::thread([&server] {
        const sigset_t signals = stopSignals();
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    }).detach();
}

// The program that started the engine holds the other end of standard input; when it ends,
// however it ends, the pipe closes and the engine goes too.
void stopWithStandardInput(EngineServer& server) {
    std::thread([&server] {
        char buffer[256];
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        server.stop();
    }).detach();
}

int run(const EngineOptions& options) {
    const int workers = options.workers > 0
                            ? options.workers
                            : static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    TesseractRecognizer recognizer(options.language, workers);
    const std::filesystem::path scratch = makeScratchFolder();
    int status = 0;
    {
        EngineServer server(recognizer, {options.apiKey, options.secretKey,
                                         std::chrono::seconds(options.tokenLifetimeSeconds),
                                         options.requestsPerSecond, options.demoRequestsPerMinute,
                                         std::max(8, workers * 4), scratch});
        if (server.bind(options.port) < 0) {
            std::fprintf(stderr, "lumora-engine: cannot listen on 127.0.0.1 port %d\n",
                         options.port);
            status = 1;
        } else {
            stopOnSignals(server);
            if (options.stopWithStandardInput) {
                stopWithStandardInput(server);
            }
            // The socket listens from bind on, so a client that reads this line can connect.
            std::printf("%s\n", server.baseUrl().c_str());
            std::fflush(stdout);
            status = server.serve() ? 0 : 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before anything can start Tesseract or its OpenMP runtime, or any other thread.
    limitTesseractThreads();
    blockStopSignals();
    std::string message;
    int exitCode = 0;
    const std::optional<EngineOptions> options = parseEngineOptions(argc, argv, message, exitCode);
    if (!options) {
        std::fputs(message.c_str(), exitCode == 0 ? stdout : stderr);
        return exitCode;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int status = 1;
    try {
        status = run(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lumora-engine: %s\n", error.what());
    }
    curl_global_cleanup();
    return status;
}
