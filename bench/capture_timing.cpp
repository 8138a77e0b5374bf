// Figures of the capture under a real X server (run through bench/capture_timing.sh):
// - hotkey press to overlay shown: from starting `xdotool key alt+a` to the overlay's first
//   paint having been handled, over 20 presses, with the window hidden for the capture (the
//   default) and without; beside it the bare run of xdotool pressing a key nothing grabs;
// - processor time the open overlay takes over 10 s with the pointer still (its 10 ms magnifier
//   timer), beside the same 10 s with the window idle and no overlay.

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QProcess>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "capture/capture_overlay.h"
#include "capture/hotkey_registrar.h"
#include "ocr/control_names.h"
#include "ocr/recognition_state.h"
#include "settings/settings_file.h"

namespace {

using namespace lumora;
using Clock = std::chrono::steady_clock;

template <typename Fn>
auto onGui(Fn fn) {
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Fn>()>>(std::move(fn));
    auto result = task->get_future();
    QMetaObject::invokeMethod(
        qApp, [task] { (*task)(); }, Qt::QueuedConnection);
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "the event loop did not answer\n");
        std::exit(1);
    }
    return result.get();
}

void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0) {
        std::fprintf(stderr, "xdotool failed\n");
        std::exit(1);
    }
}

// Polls `condition` on the event loop's thread, for 10 s at most.
void waitFor(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!onGui(condition)) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "timed out\n");
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %6.1f ms  worst %6.1f ms  (%zu runs)\n", what,
                times[times.size() / 2], times.back(), times.size());
}

// Notes when an overlay's paint has been handled.
class PaintWatch : public QObject {
  public:
    std::atomic<bool> painted = false;
    Clock::time_point paintedAt;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted && dynamic_cast<CaptureOverlay*>(watched)) {
            // Right after the paint handler has run and the picture has gone out.
            QTimer::singleShot(0, this, [this] {
                paintedAt = Clock::now();
                painted = true;
            });
        }
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));

    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        return 1;
    }
    const std::filesystem::path run = pattern;
    SettingsFile settings(run / "lumora_config.ini", SecretProtector(run / "key"));
    RecognitionState state;
    const std::unique_ptr<HotkeyRegistrar> hotkeys = createSystemHotkeyRegistrar();
    MainWindow window(wideLayout(), state, settings, *hotkeys, run);
    window.runStartup();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || state.hotkeyId == 0) {
        std::fprintf(stderr, "no window or no hotkey\n");
        return 1;
    }
    PaintWatch watch;
    app.installEventFilter(&watch);

    std::atomic<bool> done = false;
    std::thread script([&] {
        constexpr int kPresses = 20;
        std::vector<double> bare;
        for (int i = 0; i < kPresses; ++i) {
            const auto start = Clock::now();
            xdotool({"key", "shift"});
            bare.push_back(milliseconds(Clock::now() - start));
        }
        for (const bool hide : {true, false}) {
            onGui([&] { window.setChecked(control::kHideOnCaptureBox, hide); });
            std::vector<double> shown;
            for (int i = 0; i < kPresses; ++i) {
                watch.painted = false;
                const auto start = Clock::now();
                xdotool({"key", "alt+a"});
                waitFor([&] { return watch.painted.load(); });
                shown.push_back(milliseconds(watch.paintedAt - start));
                onGui([&] { window.openOverlay()->reject(); });
                waitFor([&] { return !window.openOverlay() && window.isVisible(); });
            }
            report(hide ? "hotkey to overlay shown, window hidden"
                        : "hotkey to overlay shown, window stays",
                   shown);
        }
        report("xdotool key alone (baseline)", bare);

        // Processor time, pointer still: the idle window first, then the open overlay.
        xdotool({"mousemove", "900", "500"});
        for (const bool open : {false, true}) {
            if (open) {
                xdotool({"key", "alt+a"});
                waitFor([&] { return window.openOverlay() != nullptr; });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const double cpu0 = onGui([] { return cpuSeconds(); });
            const auto wall0 = Clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(10));
            const double cpu = onGui([] { return cpuSeconds(); }) - cpu0;
            const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
            std::printf("%-44s %5.2f %% of one core over %.1f s\n",
                        open ? "open overlay, pointer still" : "idle window (baseline)",
                        100.0 * cpu / wall, wall);
        }
        onGui([&] { window.openOverlay()->reject(); });
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done) {
            loop.quit();
        }
    });
    poll.start(50);
    loop.exec();
    script.join();
    std::filesystem::remove_all(run);
    return 0;
}
