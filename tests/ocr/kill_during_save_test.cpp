// A program killed at random moments while it writes its settings and result files: every file
// is afterwards either wholly the old version or wholly the new one, and the next start removes
// the temporary files the killed writes left behind.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "base/codepage.h"
#include "base/file_io.h"
#include "ocr/control_names.h"
#include "ocr/recognition_context.h"
#include "ocr/result_output.h"
#include "settings/settings_file.h"
#include "settings/settings_test_support.h"
#include "support/recording_ui.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

using settings_test::TempFolder;

// The versions the save loop writes: version n of the settings value and of the result text. Each
// is large enough that writing it takes a while, and each names its own n, so a file that mixes
// two versions, or holds part of one, is told apart from a whole one.
namespace save_loop {

inline constexpr std::string_view kSection = "参数";
inline constexpr std::string_view kKey = "延迟ms";
inline constexpr std::string_view kResultStem = "a.png";
inline constexpr std::size_t kValueFill = 4096;
inline constexpr int kResultLines = 1000;

inline std::string settingsValue(long n) {
    return std::to_string(n) + ":" + std::string(kValueFill, static_cast<char>('a' + n % 26));
}

inline std::string resultLine(long n) {
    return "第" + std::to_string(n) + "次的结果\r\n";
}

inline std::string resultText(long n) {
    std::string text;
    for (int i = 0; i < kResultLines; ++i) {
        text += resultLine(n);
    }
    return text;
}

// The n a settings value or a result text is version of; nothing when it is none.
// The number at the start of `text`; nothing when there is none.
inline std::optional<long> leadingNumber(std::string_view text) {
    long n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return error == std::errc() && end != text.data() ? std::optional<long>(n) : std::nullopt;
}

inline std::optional<long> versionOfValue(std::string_view value) {
    const std::optional<long> n = leadingNumber(value);
    return n && value == settingsValue(*n) ? n : std::nullopt;
}

inline std::optional<long> versionOfResult(std::string_view text) {
    constexpr std::string_view kLead = "第";
    if (!text.starts_with(kLead)) {
        return std::nullopt;
    }
    const std::optional<long> n = leadingNumber(text.substr(kLead.size()));
    return n && text == resultText(*n) ? n : std::nullopt;
}

}  // namespace save_loop

// What the program does at start (stray temporaries of an earlier run removed), then says so with
// one byte on `report`; unless `startOnly`, it writes version after version of a setting and of a
// result file (`resultFirst` or the other way round), going on from the version the settings
// file holds, one more byte after each write, until it is killed.
[[noreturn]] void startAndSave(const std::filesystem::path& run, int report, bool startOnly,
                               bool resultFirst) {
    removeStrayTemporaries(run);
    removeStrayTemporaries(run / pathFromUtf8(kResultFolderName));
    if (::write(report, "R", 1) != 1 || startOnly) {
        ::_exit(0);
    }
    SettingsFile settings(run / "lumora_config.ini", SecretProtector(run / "keys"));
    RecognitionState state;
    RecordingUi ui;
    ui.setChecked(control::kSymbolBox, false);
    ui.setChecked(control::kTimestampBox, false);
    RecognitionContext context{state, ui, settings, run};
    state.resultFileStem = save_loop::kResultStem;
    const auto saveResult = [&] {
        saveResultFile(context);
        (void)::write(report, "w", 1);
    };
    long n = save_loop::versionOfValue(settings.readSetting(save_loop::kSection, save_loop::kKey))
                 .value_or(0);
    for (;;) {
        ++n;
        state.resultText = save_loop::resultText(n);
        if (resultFirst) {
            saveResult();
        }
        settings.writeSetting(save_loop::kSection, save_loop::kKey, save_loop::settingsValue(n));
        (void)::write(report, "w", 1);
        if (!resultFirst) {
            saveResult();
        }
    }
}

// A process running startAndSave.
class SaveLoop {
  public:
    SaveLoop(const std::filesystem::path& run, bool startOnly, bool resultFirst = false) {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipe[0]);
            startAndSave(run, pipe[1], startOnly, resultFirst);
        }
        ::close(pipe[1]);
        reports_ = pipe[0];
    }
    SaveLoop(const SaveLoop&) = delete;
    SaveLoop& operator=(const SaveLoop&) = delete;
    ~SaveLoop() {
        kill();
        ::close(reports_);
    }

    // Waits until it has reported `expected` (its start, or a finished write). Ten seconds is far
    // beyond any, sanitizers included.
    bool reported(char expected) {
        pollfd ready{reports_, POLLIN, 0};
        char byte = 0;
        return pid_ > 0 && ::poll(&ready, 1, 10'000) == 1 && ::read(reports_, &byte, 1) == 1 &&
               byte == expected;
    }

    // Kills it (when still running) and collects it.
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    int reports_ = -1;
};

std::vector<std::string> temporariesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".lumora-")) {
            names.push_back(name);
        }
    }
    return names;
}

// The version the settings file holds: 0 when it is missing, nothing when it is no whole version.
std::optional<long> settingsVersion(const std::filesystem::path& path) {
    if (!std::filesystem::exists(path)) {
        return 0;
    }
    const std::string head = "[参数]\r\n延迟ms=";
    const std::string file = convertGbkToUtf8(readRaw(path));
    if (!file.starts_with(head) || !file.ends_with("\r\n")) {
        return std::nullopt;
    }
    return save_loop::versionOfValue(
        std::string_view(file).substr(head.size(), file.size() - head.size() - 2));
}

std::optional<long> resultVersion(const std::filesystem::path& path) {
    if (!std::filesystem::exists(path)) {
        return 0;
    }
    return save_loop::versionOfResult(convertGbkToUtf8(readRaw(path)));
}

TEST(KillDuringSave, EveryFileIsWhollyOldOrNewAndTheNextStartLeavesNoTemporary) {
    TempFolder run;
    const std::filesystem::path settingsPath = run / "lumora_config.ini";
    const std::filesystem::path results = run.path() / pathFromUtf8(kResultFolderName);
    const std::filesystem::path resultPath =
        results / pathFromUtf8(std::string(save_loop::kResultStem) + ".txt");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::minstd_rand random(seed);
    std::uniform_int_distribution<int> writesBefore(0, 1);
    std::uniform_int_distribution<int> delayMicroseconds(0, 6'000);

    constexpr int kKills = 1000;
    int leftTemporaries = 0;
    long lastSettings = 0;
    long lastResult = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // Every other start writes the result file first, so kills find both files mid-write.
        SaveLoop loop(run.path(), false, kill % 2 == 1);
        ASSERT_TRUE(loop.reported('R')) << "kill " << kill << ": no start";
        // Up to one whole write, then a random moment of the next one.
        for (int writes = writesBefore(random); writes > 0; --writes) {
            ASSERT_TRUE(loop.reported('w')) << "kill " << kill << ": no write";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        loop.kill();

        const std::optional<long> settings = settingsVersion(settingsPath);
        const std::optional<long> result = resultVersion(resultPath);
        ASSERT_TRUE(settings) << "kill " << kill << ": settings file is no whole version";
        ASSERT_TRUE(result) << "kill " << kill << ": result file is no whole version";
        // Never back to an older version.
        ASSERT_GE(*settings, lastSettings);
        ASSERT_GE(*result, lastResult);
        lastSettings = *settings;
        lastResult = *result;
        if (!temporariesIn(run.path()).empty() || !temporariesIn(results).empty()) {
            ++leftTemporaries;
        }
    }
    // The kills came while writes were under way: some left a temporary, and versions moved on.
    EXPECT_GT(leftTemporaries, 0);
    EXPECT_GT(lastSettings, kKills / 10);
    EXPECT_GT(lastResult, kKills / 10);
    std::printf("%d kills, %d left a temporary file, versions reached: settings %ld, result %ld\n",
                kKills, leftTemporaries, lastSettings, lastResult);

    SaveLoop nextStart(run.path(), true);
    ASSERT_TRUE(nextStart.reported('R'));
    nextStart.kill();
    EXPECT_TRUE(temporariesIn(run.path()).empty());
    EXPECT_TRUE(temporariesIn(results).empty());
}

}  // namespace
}  // namespace lumora::test
