/*
 * Turns lumora-engine's command line into EngineOptions. Options that take a value are looked up
 * in a map of setters bound to the fields of one local EngineOptions, and each setter checks its
 * value before storing it. --help, --version and --stop-with-stdin are handled before the map. The
 * first unknown option, missing value or bad value stops parsing with a message.
 */
#include "engine/engine_options.h"

#include <charconv>
#include <functional>
#include <map>
#include <string_view>

namespace lumora::engine {
namespace {

constexpr std::string_view kHelp =
    "Usage: lumora-engine [options]\n"
    "A local text recognition server for Lumora on 127.0.0.1, answering the cloud OCR API's\n"
    "token, recognition and demo requests with Tesseract. Prints its base URL first.\n\n"
    "  --port N                  port to listen on (0, the default: a free one)\n"
    "  --api-key K --secret-key S  the only key pair that gets a token (default: any pair)\n"
    "  --token-lifetime SECONDS  how long a token stays valid (default 2592000)\n"
    "  --qps N                   recognition requests per second, beyond which error 18\n"
    "                            is answered (default 0: no limit)\n"
    "  --demo-per-minute N       demo requests per minute before errno 102 (default 0: no limit)\n"
    "  --workers N               pictures read at once (default: one per core)\n"
    "  --language L              Tesseract model (default chi_sim)\n"
    "  --stop-with-stdin         end when standard input closes (the starting program ended)\n"
    "  --help, --version\n";

bool parseNumber(std::string_view text, long long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading minus but not a plus. "-1" is therefore rejected by the sign
    // test, while "+1", an empty text, "12a" and values beyond long long fail the parse or end
    // checks.
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

std::optional<EngineOptions> parseEngineOptions(int argc, char* argv[], std::string& message,
                                                int& exitCode) {
    EngineOptions options;
    // The exit code stays 2 for every error return. Only help and version set 0, and a successful
    // parse leaves it at 2, so the caller must test the optional first.
    exitCode = 2;
    using Setter = std::function<bool(std::string_view)>;
    auto number = [](auto& field, long long max) {
        return Setter([&field, max](std::string_view text) {
            long long value = 0;
            if (!parseNumber(text, value) || value > max) {
                return false;
            }
            // The maximum is checked before the cast, so a value always fits its field:
            // --port=70000 is refused rather than wrapped.
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
            return true;
        });
    };
    auto text = [](std::string& field) {
        return Setter([&field](std::string_view value) {
            field = value;
            return true;
        });
    };
    // A repeated option is simply set again, so its last occurrence wins.
    const std::map<std::string_view, Setter> valued = {
        {"--port", number(options.port, 65535)},
        {"--api-key", text(options.apiKey)},
        {"--secret-key", text(options.secretKey)},
        {"--token-lifetime", number(options.tokenLifetimeSeconds, 10LL * 365 * 24 * 3600)},
        {"--qps", number(options.requestsPerSecond, 1'000'000)},
        {"--demo-per-minute", number(options.demoRequestsPerMinute, 1'000'000)},
        {"--workers", number(options.workers, 256)},
        {"--language", text(options.language)},
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            message = kHelp;
            exitCode = 0;
            return std::nullopt;
        }
        if (option == "--version") {
            message = std::string("lumora-engine ") + LUMORA_VERSION + "\n";
            exitCode = 0;
            return std::nullopt;
        }
        if (option == "--stop-with-stdin") {
            options.stopWithStandardInput = true;
            continue;
        }
        std::string_view value;
        bool hasValue = false;
        // The option is split at the first '=', so "--api-key=a=b" gives the key "a=b". "--help=1"
        // and "--stop-with-stdin=1" reach the map and fail as unknown options.
        if (const std::size_t equals = option.find('='); equals != std::string_view::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
            hasValue = true;
        }
        const auto setter = valued.find(option);
        if (setter == valued.end()) {
            message = "lumora-engine: unknown option " + std::string(option) + "\n";
            return std::nullopt;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                message = "lumora-engine: " + std::string(option) + " needs a value\n";
                return std::nullopt;
            }
            // The next argument is taken as the value whatever it looks like, so "--api-key
            // --port" sets the key to "--port".
            value = argv[++i];
        }
        if (!setter->second(value)) {
            message = "lumora-engine: bad value for " + std::string(option) + "\n";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace lumora::engine
