// One key-mode recognition of a 4 MB image file against a stand-in service on the loopback
// interface, next to the bare HTTP exchange: a POST of a body of the same size to the same
// server. The difference is the program's own work (reading the file, base64, percent-encoding,
// decoding and rendering the answer); its share of the whole is printed at the end.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "base/encoding.h"
#include "base/file_io.h"
#include "net/http_client.h"
#include "ocr/control_names.h"
#include "ocr/general_recognition.h"
#include "ocr/recognition_context.h"
#include "ocr/recognition_state.h"
#include "ocr/recognition_ui.h"
#include "ocr/service.h"
#include "settings/settings_file.h"

namespace {

namespace fs = std::filesystem;
using namespace lumora;

constexpr std::size_t kImageSize = 4 * 1024 * 1024;
constexpr std::string_view kToken = "24.abc.2592000.1485516651.282335-8574074";
constexpr std::string_view kAnswer =
    R"({"log_id":1397198040384667648,"direction":0,"words_result_num":2,)"
    R"("words_result":[{"words":" TSINGTAO"},{"words":"青島睥酒"}]})";

// Key mode, standard variant, separators on, nothing saved or echoed.
class QuietUi final : public RecognitionUi {
  public:
    bool isChecked(std::string_view name) const override {
        return name == control::kKeyModeBox || name == control::kStandardBox ||
               name == control::kSeparatorBox;
    }
    void setChecked(std::string_view, bool) override {}
    std::string text(std::string_view name) const override {
        return name == control::kApiKeyEdit || name == control::kSecretKeyEdit ? "key" : "";
    }
    void setText(std::string_view, std::string_view) override {}
    void appendOutput(std::string_view text) override { output.append(text); }
    MessageResult showMessage(std::string_view, int, std::string_view) override {
        return kMessageOk;
    }
    void putOnClipboard(std::string_view) override {}
    void openInBrowser(std::string_view) override {}
    std::string output;
};

struct Setup {
    fs::path folder;
    std::string imagePath;
    std::string serverUrl;
    std::size_t bodySize = 0;  // of the recognition's request body
};
Setup gSetup;

void BM_KeyRecognitionOf4MbFile(benchmark::State& state) {
    SettingsFile settings(gSetup.folder / "lumora_config.ini",
                          SecretProtector(gSetup.folder / "key"));
    settings.writeSetting(service::kHostSection, service::kApiHostKey, gSetup.serverUrl);
    RecognitionState recognition;
    recognition.accessToken = kToken;
    QuietUi ui;
    RecognitionContext context{recognition, ui, settings, gSetup.folder};
    for (auto _ : state) {
        ui.output.clear();
        recognizeGeneralFile(context, gSetup.imagePath);
    }
    if (ui.output.find("TSINGTAO") == std::string::npos) {
        state.SkipWithError("the recognition printed no result");
    }
    state.counters["body_MB"] = static_cast<double>(recognition.requestBody.size()) / 1e6;
}

void BM_BareExchangeOfTheSameBody(benchmark::State& state) {
    const std::string body(gSetup.bodySize, 'A');
    const std::string url = gSetup.serverUrl + std::string(service::kGeneralBasicPath) +
                            "?access_token=" + std::string(kToken);
    for (auto _ : state) {
        const Bytes answer = httpRequest(url, kHttpPost, body);
        if (answer.empty()) {
            state.SkipWithError("the bare exchange got no answer");
            break;
        }
        benchmark::DoNotOptimize(answer.data());
    }
    state.counters["body_MB"] = static_cast<double>(body.size()) / 1e6;
}

BENCHMARK(BM_KeyRecognitionOf4MbFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareExchangeOfTheSameBody)->Unit(benchmark::kMillisecond)->UseRealTime();

// Passes the figures on to the console and keeps the real time of each benchmark.
class ShareReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                realMs[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> realMs;
};

void writeRandomImage(const fs::path& path) {
    std::mt19937_64 random(20240101);
    std::string bytes(kImageSize, '\0');
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        const std::uint64_t word = random();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);

    std::string pattern = (fs::temp_directory_path() / "lumora-bench-key-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "cannot create a temporary folder\n";
        return 1;
    }
    gSetup.folder = pattern;
    gSetup.imagePath = (gSetup.folder / "page.png").string();
    writeRandomImage(gSetup.imagePath);
    // The size of the body the recognition will send, for the bare exchange.
    const std::string imageBase64 = base64Encode(readWholeFile(gSetup.imagePath).value_or(Bytes()));
    gSetup.bodySize = std::string("image=").size() + percentEncode(imageBase64).size() +
                      std::string("&language_type=CHN_ENG&detect_direction=false").size();

    // The stand-in reads the whole body, as the service must, and answers like the service. It
    // takes the body through a content reader: httplib's plain handlers refuse form bodies over
    // 8 KB with 413.
    httplib::Server server;
    server.Post(std::string(service::kGeneralBasicPath),
                [](const httplib::Request&, httplib::Response& response,
                   const httplib::ContentReader& reader) {
                    std::string body;
                    reader([&body](const char* data, std::size_t size) {
                        body.append(data, size);
                        return true;
                    });
                    response.set_content(body.empty() ? std::string() : std::string(kAnswer),
                                         "application/json;charset=utf-8");
                });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::yield();
    }
    gSetup.serverUrl = "http://127.0.0.1:" + std::to_string(port);

    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto whole = reporter.realMs.find("BM_KeyRecognitionOf4MbFile");
    const auto bare = reporter.realMs.find("BM_BareExchangeOfTheSameBody");
    if (whole != reporter.realMs.end() && bare != reporter.realMs.end() && whole->second > 0) {
        std::cout << "recognition " << whole->second << " ms, bare exchange " << bare->second
                  << " ms: the program's own share is "
                  << 100.0 * (whole->second - bare->second) / whole->second << " %\n";
    }

    server.stop();
    serving.join();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(gSetup.folder, ignored);
    return 0;
}
