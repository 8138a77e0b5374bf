// Where the program keeps its files, seen from outside: an installed copy in a folder it may not
// write to keeps settings, captures and results in the user's own folders; a portable copy keeps
// them beside itself. The programs of this build run on the test's X server, driven by xdotool.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/file_io.h"
#include "ocr/service.h"
#include "ocr/setting_keys.h"
#include "settings/secret_protector.h"
#include "settings/settings_file.h"
#include "support/stand_in_service.h"
#include "x11_session.h"

namespace lumora::x11test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(utf8FromPath(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Polls `condition` every 20 ms until it holds; false after `limit`.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// What xdotool prints for these arguments, trimmed; empty when it fails.
QString xdotoolOutput(const QStringList& arguments) {
    QProcess run;
    run.start(QStringLiteral("xdotool"), arguments);
    if (!run.waitForFinished(5000) || run.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(run.readAllStandardOutput().trimmed());
}

// The visible windows of the process whose name matches, one id a line.
QString visibleWindows(qint64 pid, const char* namePattern) {
    return xdotoolOutput(
        {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", namePattern});
}

// Whether xdotool finds a visible window of the process whose name matches.
bool visibleWindow(qint64 pid, const char* namePattern) {
    return !visibleWindows(pid, namePattern).isEmpty();
}

// Whether a visible window of the process whose name matches has the keyboard focus. The
// program asks for it once it has taken in that its window is mapped, so input sent from then
// on reaches a window that is ready for it.
bool focusedWindow(qint64 pid, const char* namePattern) {
    const QString found = visibleWindows(pid, namePattern);
    return !found.isEmpty() && found.split('\n').contains(xdotoolOutput({"getwindowfocus"}));
}

class FileLocationsOnDisk : public ::testing::Test {
  protected:
    FileLocationsOnDisk() {
        std::string pattern = (fs::temp_directory_path() / "lumora-install-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        home_ = root_ / "home";
        fs::create_directories(home_);
    }
    ~FileLocationsOnDisk() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
        // The installed copy was made read-only; the owner gives the write right back to clean up.
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
            ::chmod(entry.path().c_str(), 0755);
        }
        fs::remove_all(root_, ignored);
    }

    // Starts a program with HOME in the test's folder and no other XDG folders; waits for its
    // window.
    void startProgram(const fs::path& program) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home_.string()));
        environment.remove("XDG_CONFIG_HOME");
        environment.remove("XDG_DATA_HOME");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        program_.setProcessEnvironment(environment);
        program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program_.start(QString::fromStdString(program.string()), {});
        ASSERT_TRUE(program_.waitForStarted(10000));
        ASSERT_TRUE(eventually([&] { return visibleWindow(program_.processId(), "^Lumora"); }))
            << "no window of " << program;
    }

    // A settings file that sends recognitions to the stand-in and keeps their results.
    void writeSettings(const fs::path& file, const fs::path& keyFolder) {
        fs::create_directories(file.parent_path());
        SettingsFile settings(file, SecretProtector(keyFolder));
        settings.writeSetting(service::kHostSection, service::kApiHostKey, service_.baseUrl());
        settings.writeSetting(service::kHostSection, service::kDemoHostKey, service_.baseUrl());
        settings.writeSetting(setting::kTicks, setting::kSaveResult, setting::kTrue);
    }

    // Alt+A, a drag and a double-click: one capture, recognised by the stand-in.
    void captureOnce() {
        ASSERT_TRUE(xdotool({"key", "alt+a"}));
        ASSERT_TRUE(eventually([&] { return focusedWindow(program_.processId(), "^截图识别$"); }))
            << "Alt+A opened no overlay";
        ASSERT_TRUE(xdotool({"mousemove", "300", "200", "mousedown", "1", "mousemove", "400", "250",
                             "mousemove", "500", "300", "mouseup", "1"}));
        ASSERT_TRUE(
            xdotool({"mousemove", "400", "250", "click", "--repeat", "2", "--delay", "80", "1"}));
        ASSERT_TRUE(
            eventually([&] { return service_.requestsTo(service::kDemoPath).size() == 1; }));
    }

    test::StandInService service_;
    fs::path root_;
    fs::path home_;
    QProcess program_;
};

TEST_F(FileLocationsOnDisk, InstalledCopyKeepsItsFilesInTheUsersFolders) {
    const fs::path prefix = root_ / "prefix";
    QProcess install;
    install.start(LUMORA_CMAKE_COMMAND, {"--install", LUMORA_BUILD_DIR, "--prefix",
                                         QString::fromStdString(prefix.string())});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    ASSERT_TRUE(fs::exists(prefix / "share/applications/org.lumora.Lumora.desktop"));
    ASSERT_TRUE(fs::exists(prefix / "share/icons/hicolor/scalable/apps/org.lumora.Lumora.svg"));
    const fs::path bin = prefix / "bin";
    ::chmod(bin.c_str(), 0555);
    const std::vector<std::string> installed = namesIn(bin);
    EXPECT_EQ(installed, (std::vector<std::string>{"lumora", "lumora-engine", "lumora-wide"}));

    const fs::path config = home_ / ".config/lumora";
    const fs::path data = home_ / ".local/share/lumora";
    writeSettings(config / "lumora_config.ini", data);

    startProgram(bin / "lumora-wide");
    captureOnce();
    const fs::path results = data / "文字识别结果";
    ASSERT_TRUE(eventually([&] { return !namesIn(results).empty(); }))
        << "no result file under " << results;
    EXPECT_EQ(namesIn(data / "图片").size(), 1u);
    // The settings that sent the capture to the stand-in were the user's.
    EXPECT_EQ(namesIn(bin), installed) << "something was written beside the installed program";
}

TEST_F(FileLocationsOnDisk, PortableCopyKeepsEverythingBesideItself) {
    const fs::path folder = root_ / "portable";
    fs::create_directories(folder);
    fs::copy_file(fs::path(LUMORA_BUILD_DIR) / "src/app/lumora-wide", folder / "lumora-wide");
    writeSettings(folder / "lumora_config.ini", home_ / ".local/share/lumora");

    startProgram(folder / "lumora-wide");
    captureOnce();
    EXPECT_TRUE(eventually([&] { return !namesIn(folder / "文字识别结果").empty(); }))
        << "no result file beside the program";
    EXPECT_EQ(namesIn(folder / "图片").size(), 1u);
    EXPECT_FALSE(fs::exists(home_ / ".config/lumora"));
    EXPECT_FALSE(fs::exists(home_ / ".local/share/lumora/文字识别结果"));
}

}  // namespace
}  // namespace lumora::x11test
