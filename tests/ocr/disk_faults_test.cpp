// Faults of the disk while settings and result files are written: a result folder that is a file
// or cannot be written, a settings file that is a folder, a full disk. Nothing crashes, every file
// that was there keeps its bytes, no temporary file stays behind, and nothing is said to be saved.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "base/file_io.h"
#include "ocr/control_names.h"
#include "ocr/result_output.h"
#include "settings/settings_file.h"
#include "settings/settings_test_support.h"
#include "support/recording_ui.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

using settings_test::TempFolder;

constexpr std::string_view kOldSettings = "[\xB2\xCE\xCA\xFD]\r\n\xD1\xD3\xB3\xD9ms=200\r\n";

// Every file under `folder` by its path relative to it, with its bytes.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error)) {
            files.emplace(utf8FromPath(std::filesystem::relative(it->path(), folder)),
                          readRaw(it->path()));
        }
    }
    return files;
}

class DiskFaults : public ::testing::Test {
  protected:
    DiskFaults()
        : settings_(folder_ / "lumora_config.ini", SecretProtector(folder_ / "keys")),
          context_{state_, ui_, settings_, folder_.path()} {
        ui_.setChecked(control::kSaveResultBox, true);
        ui_.setChecked(control::kTimestampBox, false);
        state_.imagePath = "a.png";
    }

    std::filesystem::path resultFolder() const {
        return folder_.path() / pathFromUtf8(kResultFolderName);
    }

    // A recognition whose answer carries `words`, saved to its result file.
    void recognizeAndSave(std::string_view words) {
        renderGeneralKeyResult(
            context_,
            R"({"words_result_num":1,"words_result":[{"words":")" + std::string(words) + "\"}]}",
            kSourceLocal);
    }

    TempFolder folder_;
    SettingsFile settings_;
    RecognitionState state_;
    RecordingUi ui_;
    RecognitionContext context_;
};

// A fault made before the writes, and which writes still succeed beside it.
struct FaultCase {
    const char* name;
    std::function<void(const std::filesystem::path& runDirectory)> make;
    bool settingsWritten;
    bool resultWritten;
    bool needsPermissions;  // root passes by permissions
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

void writeRawFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

const std::filesystem::path kResultFolder = pathFromUtf8(kResultFolderName);

const FaultCase kFaultCases[] = {
    {"ResultFolderIsAFile",
     [](const std::filesystem::path& run) { writeRawFile(run / kResultFolder, "old"); }, true,
     false, false},
    {"SettingsFileIsAFolder",
     [](const std::filesystem::path& run) {
         std::filesystem::remove(run / "lumora_config.ini");
         std::filesystem::create_directory(run / "lumora_config.ini");
         writeRawFile(run / "lumora_config.ini" / "inside", "old");
     },
     false, true, false},
    {"ResultFolderNotWritable",
     [](const std::filesystem::path& run) {
         std::filesystem::create_directory(run / kResultFolder);
         writeRawFile(run / kResultFolder / "earlier.txt", "old");
         ::chmod((run / kResultFolder).c_str(), 0555);
     },
     true, false, true},
    {"RunDirectoryNotWritable",
     [](const std::filesystem::path& run) {
         std::filesystem::create_directory(run / kResultFolder);
         writeRawFile(run / kResultFolder / "earlier.txt", "old");
         ::chmod(run.c_str(), 0555);
     },
     false, true, true},
};

class DiskFault : public DiskFaults, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DiskFault, KeepsEveryFileAndSaysNothingSaved) {
    const FaultCase& c = GetParam();
    if (c.needsPermissions && ::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    writeRawFile(folder_ / "lumora_config.ini", kOldSettings);
    c.make(folder_.path());
    std::map<std::string, std::string> before = filesUnder(folder_.path());

    EXPECT_EQ(settings_.writeSetting("参数", "延迟ms", "500"), c.settingsWritten);
    EXPECT_EQ(settings_.readSetting("参数", "延迟ms", "200"), c.settingsWritten ? "500" : "200");
    recognizeAndSave("识别结果");
    ::chmod(folder_.path().c_str(), 0700);

    EXPECT_EQ(ui_.output, "--------识别文件：a.png\r\n识别结果\r\n\r\n");
    EXPECT_TRUE(ui_.messages.empty());
    std::map<std::string, std::string> after = filesUnder(folder_.path());
    if (c.settingsWritten) {
        before.erase("lumora_config.ini");
        after.erase("lumora_config.ini");
    }
    const std::string resultFile = utf8FromPath(kResultFolder / pathFromUtf8("普通识别_a.png.txt"));
    EXPECT_EQ(after.erase(resultFile), c.resultWritten ? 1u : 0u);
    // Everything else, temporary files included, is exactly as before.
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Table, DiskFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskFaults, AFullDiskLeavesEveryFileAsItWas) {
    writeRawFile(folder_ / "lumora_config.ini", kOldSettings);
    recognizeAndSave("第一次");
    const std::map<std::string, std::string> before = filesUnder(folder_.path());
    ASSERT_EQ(before.size(), 2u);

    // A child whose files may not grow past 64 KiB: writing more fails as on a full disk.
    constexpr rlim_t kLimit = 64 * 1024;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
        const std::string large(2 * kLimit, 'k');
        const bool settingsWritten = settings_.writeSetting("参数", "apikey", large);
        recognizeAndSave(large);
        const bool printed = ui_.output.find(large) != std::string::npos;
        ::_exit(!settingsWritten && printed && ui_.messages.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(filesUnder(folder_.path()), before);
}

}  // namespace
}  // namespace lumora::test
