// A folder of 500 small images recognised through the real window (offscreen) in demo mode against
// a stand-in on the loopback interface, no delay, next to the bare exchange: 500 POSTs of the same
// demo body to the same server from the calling thread. The difference is the window's work per
// image: the batch itself, the worker thread each request waits on, and the output box.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/request_waiter.h"
#include "app/window_layout.h"
#include "capture/hotkey_registrar.h"
#include "net/http_client.h"
#include "net/transfer_waiter.h"
#include "ocr/control_names.h"
#include "ocr/recognition_state.h"
#include "ocr/service.h"
#include "settings/settings_file.h"

namespace {

namespace fs = std::filesystem;
using namespace lumora;

constexpr int kImages = 500;
constexpr std::string_view kDemoAnswer =
    R"({"errno":0,"msg":"success","data":{"log_id":1,"words_result_num":1,)"
    R"("words_result":[{"words":"TSINGTAO"}]}})";

class NoHotkeys final : public HotkeyRegistrar {
  public:
    int registerCaptureHotkey(int, int) override { return 1; }
    bool unregisterCaptureHotkey(int) override { return true; }
};

struct Setup {
    fs::path runDirectory;
    fs::path folder;
    std::string serverUrl;
};
Setup gSetup;

// What the window sent for one image, taken by the server's thread for the bare exchange.
std::mutex gBodyMutex;
std::string gDemoBody;

// `waitOnWorker` false takes the window's waiter away, so each request blocks the window as it
// would without one: the difference is the price of a window that stays responsive.
void runFolderBatch(benchmark::State& state, bool waitOnWorker) {
    SettingsFile settings(gSetup.runDirectory / "lumora_config.ini",
                          SecretProtector(gSetup.runDirectory / "key"));
    settings.writeSetting(service::kHostSection, service::kApiHostKey, gSetup.serverUrl);
    settings.writeSetting(service::kHostSection, service::kDemoHostKey, gSetup.serverUrl);
    RecognitionState recognition;
    NoHotkeys hotkeys;
    MainWindow window(wideLayout(), recognition, settings, hotkeys, gSetup.runDirectory);
    window.runStartup();
    if (!waitOnWorker) {
        setTransferWaiter(nullptr);
    }
    window.setChecked(control::kPngBox, true);
    window.setChecked(control::kDelayBox, false);
    window.setChecked(control::kSeparatorBox, false);
    auto* folderButton = window.findChild<QAbstractButton*>(QString::fromUtf8(
        control::kFolderButton.data(), static_cast<qsizetype>(control::kFolderButton.size())));
    for (auto _ : state) {
        dialogs::presetTextAnswers({QStringLiteral("1")});
        dialogs::presetFolderAnswers({QString::fromStdString(gSetup.folder.string())});
        folderButton->click();
    }
    if (window.text(control::kOutputBox).find("TSINGTAO") == std::string::npos) {
        state.SkipWithError("the batch printed no result");
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}

void BM_FolderBatchOf500Images(benchmark::State& state) {
    runFolderBatch(state, true);
}
void BM_FolderBatchOf500ImagesBlocking(benchmark::State& state) {
    runFolderBatch(state, false);
}

// The wait alone: a transfer that does nothing, through the window's waiter.
void BM_EmptyTransferThroughTheWaiter(benchmark::State& state) {
    RequestWaiter waiter([](bool) {});
    setTransferWaiter(&waiter);
    for (auto _ : state) {
        runTransfer([](const std::atomic<bool>&) {});
    }
    removeTransferWaiter(&waiter);
}
BENCHMARK(BM_EmptyTransferThroughTheWaiter)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareExchanges(benchmark::State& state) {
    const std::string url = gSetup.serverUrl + std::string(service::kDemoPath);
    std::string body;
    {
        const std::lock_guard lock(gBodyMutex);
        body = gDemoBody;
    }
    for (auto _ : state) {
        for (int i = 0; i < kImages; ++i) {
            const Bytes answer = httpRequest(url, kHttpPost, body);
            if (answer.empty()) {
                state.SkipWithError("the bare exchange got no answer");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}

BENCHMARK(BM_FolderBatchOf500Images)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_FolderBatchOf500ImagesBlocking)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK(BM_BareExchanges)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    std::string pattern = (fs::temp_directory_path() / "lumora-bench-batch-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "cannot create a temporary folder\n";
        return 1;
    }
    gSetup.runDirectory = pattern;
    gSetup.folder = gSetup.runDirectory / "images";
    fs::create_directory(gSetup.folder);
    for (int i = 0; i < kImages; ++i) {
        std::ofstream(gSetup.folder / ("img" + std::to_string(i) + ".png"), std::ios::binary)
            << "a";
    }

    httplib::Server server;
    server.Post(std::string(service::kDemoPath), [](const httplib::Request& request,
                                                    httplib::Response& response) {
        {
            const std::lock_guard lock(gBodyMutex);
            gDemoBody = request.body;
        }
        response.set_content(std::string(kDemoAnswer), "application/json;charset=utf-8");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::yield();
    }
    gSetup.serverUrl = "http://127.0.0.1:" + std::to_string(port);

    benchmark::RunSpecifiedBenchmarks();

    server.stop();
    serving.join();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(gSetup.runDirectory, ignored);
    return 0;
}
