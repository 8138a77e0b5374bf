// Rendering a demo answer of 2,000 lines into the real main window's output box (offscreen),
// from the answer text to the painted window. The figure is microseconds per line ("s_per_line",
// shown with the "u" suffix), once into an empty box and once into a box that already holds
// 20,000 lines, as late in a folder batch.

#include <QApplication>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "app/main_window.h"
#include "app/window_layout.h"
#include "capture/hotkey_registrar.h"
#include "ocr/control_names.h"
#include "ocr/recognition_state.h"
#include "ocr/result_output.h"
#include "settings/settings_file.h"

namespace {

using namespace lumora;

constexpr int kLines = 2'000;

struct Window {
    std::filesystem::path runDirectory;
    SettingsFile settings;
    RecognitionState state;
    NoHotkeyRegistrar hotkeys;
    MainWindow window;
    RecognitionContext context;

    explicit Window(const std::filesystem::path& folder)
        : runDirectory(folder),
          settings(folder / "lumora_config.ini", SecretProtector(folder / "key")),
          window(wideLayout(), state, settings, hotkeys, folder),
          context{state, window, settings, folder} {
        window.runStartup();
        window.show();
        QApplication::processEvents();
    }
};

Window* gWindow = nullptr;

// A demo answer as a page of printed text comes back: short lines of mixed script.
std::string demoAnswer(int lines) {
    std::string items;
    for (int i = 0; i < lines; ++i) {
        items += items.empty() ? "" : ",";
        items +=
            R"({"words":"第)" + std::to_string(i) + R"(行 青島睥酒 TSINGTAO 1903 净含量500ml"})";
    }
    return R"({"errno":0,"msg":"success","data":{"log_id":1397198040384667648,"direction":0,)"
           R"("words_result_num":)" +
           std::to_string(lines) + R"(,"words_result":[)" + items + "]}}";
}

void renderInto(benchmark::State& state, const std::string& startText) {
    const std::string answer = demoAnswer(kLines);
    Window& w = *gWindow;
    w.state.imagePath = "/home/user/图片/page.png";
    for (auto _ : state) {
        state.PauseTiming();
        w.window.setText(control::kOutputBox, startText);
        QApplication::processEvents();
        state.ResumeTiming();

        renderGeneralDemoResult(w.context, answer, kSourceLocal);
        QApplication::processEvents();  // layout and paint of the grown box
    }
    state.counters["s_per_line"] =
        benchmark::Counter(static_cast<double>(kLines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RenderIntoEmptyBox(benchmark::State& state) {
    renderInto(state, "");
}

void BM_RenderIntoBoxOf20000Lines(benchmark::State& state) {
    std::string earlier;
    for (int i = 0; i < 20'000; ++i) {
        earlier += "早先识别的一行 earlier line " + std::to_string(i) + "\r\n";
    }
    renderInto(state, earlier);
}

BENCHMARK(BM_RenderIntoEmptyBox)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderIntoBoxOf20000Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    std::string pattern =
        (std::filesystem::temp_directory_path() / "lumora-bench-render-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "cannot create a temporary folder\n";
        return 1;
    }
    {
        Window window(pattern);
        gWindow = &window;
        benchmark::RunSpecifiedBenchmarks();
        gWindow = nullptr;
    }
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}
