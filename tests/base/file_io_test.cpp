/*
 * Checks the file helpers in base/file_io.h: text written in a named encoding, atomic replacement
 * through a temporary file, removal of stray temporaries, the file mode of written files,
 * whole-file reads and UTF-8 path conversion. Every test runs in its own folder made by the
 * fixture, and `names()` lists that folder so a temporary file left behind fails the test. Failure
 * cases use conditions that stop even root, such as a file-size limit set in a forked child, so
 * the checks do not depend on who runs them.
 */
#include "base/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace lumora {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class FileIoTest : public testing::Test {
  protected:
    // mkdtemp fills in the XXXXXX of `pattern` in place, so after the call `pattern` holds the
    // created folder's name; a failed ASSERT here stops the test before it touches any path.
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "lumora_file_io_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    void TearDown() override {
        std::error_code error;
        fs::remove_all(dir_, error);
    }

    static std::string contents(const fs::path& path) {
        // Binary mode keeps "\r\n" as two bytes; a missing file reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void put(const fs::path& path, std::string_view bytes) {
        // Truncating means a shorter `bytes` fully replaces whatever the file held before.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Names in the folder, so a left-behind temporary file shows.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            // utf8FromPath lets Chinese names compare equal to the UTF-8 literals in the
            // expectations.
            out.insert(utf8FromPath(entry.path().filename()));
        }
        return out;
    }

    fs::path dir_;
};

// The CRLF ending checks that the writer does no newline translation.
constexpr std::string_view kText = "识别结果：中文 OK\r\n";
// The bytes `writeTextFile` must produce for `kText` when GBK is asked for, per the table below.
constexpr std::string_view kTextGbk =
    "\xCA\xB6\xB1\xF0\xBD\xE1\xB9\xFB\xA3\xBA\xD6\xD0\xCE\xC4 OK\r\n";

// One table row: the encoding name passed to writeTextFile and the exact file contents expected.
struct EncodingCase {
    std::string_view encodingName;
    std::string_view expectedBytes;
};

// Prints only the name, so a failing row is shown by its encoding and not by raw bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << '"' << c.encodingName << '"';
}

class WriteTextFileEncoding : public FileIoTest,
                              public testing::WithParamInterface<EncodingCase> {};

TEST_P(WriteTextFileEncoding, WritesTheBytesOfTheEncodingWithoutBom) {
    const fs::path file = dir_ / "out.txt";
    ASSERT_TRUE(writeTextFile(file, kText, GetParam().encodingName));
    EXPECT_EQ(contents(file), GetParam().expectedBytes);
}

// The rows require encoding names to match regardless of case, "ANSI" to mean GBK, and "UTF-8",
// "utf8" and an empty name to write the UTF-8 text unchanged.
INSTANTIATE_TEST_SUITE_P(Table, WriteTextFileEncoding,
                         testing::Values(EncodingCase{"GBK", kTextGbk},
                                         EncodingCase{"gbk", kTextGbk},
                                         EncodingCase{"ANSI", kTextGbk},
                                         EncodingCase{"UTF-8", kText}, EncodingCase{"utf8", kText},
                                         EncodingCase{"", kText}));

TEST_F(FileIoTest, GbkFileGetsQuestionMarkForCharactersGbkLacks) {
    const fs::path file = dir_ / "out.txt";
    ASSERT_TRUE(writeTextFile(file, "中😀文", "GBK"));
    // The single '?' sits between the two characters' GBK bytes, where the emoji was.
    EXPECT_EQ(contents(file), "\xD6\xD0?\xCE\xC4");
}

TEST_F(FileIoTest, WriteReplacesALongerExistingFileAndLeavesNoTemporaryFile) {
    const fs::path file = dir_ / "out.txt";
    // A 10000-byte old file shows that the new, shorter contents are not written over its start.
    put(file, std::string(10000, 'x'));
    ASSERT_TRUE(writeTextFile(file, "中文", "GBK"));
    EXPECT_EQ(contents(file), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
}

TEST_F(FileIoTest, StrayTemporariesGoAndEverythingElseStays) {
    // A temporary whose writer is gone, one a writer still holds, and names that only look alike.
    put(dir_ / ".lumora-Ab12Cd.tmp", "stray");
    put(dir_ / ".lumora-Held00.tmp", "in use");
    // Holding an exclusive flock on the file is what a live writer does, so removeStrayTemporaries
    // must leave this one in place.
    const int held = ::open((dir_ / ".lumora-Held00.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // Only unlocked regular files named ".lumora-", six characters, ".tmp" go: "toolong" has seven
    // characters, and the folder and the link have six but are not regular files.
    put(dir_ / ".lumora-toolong.tmp", "other");
    put(dir_ / ".lumora-Ab12Cd.txt", "other");
    put(dir_ / "lumora-Ab12Cd.tmp", "other");
    fs::create_directory(dir_ / ".lumora-Folder.tmp");
    fs::create_symlink(dir_ / "lumora-Ab12Cd.tmp", dir_ / ".lumora-Linked.tmp");

    removeStrayTemporaries(dir_);
    ::close(held);
    EXPECT_EQ(names(), (std::set<std::string>{".lumora-Held00.tmp", ".lumora-toolong.tmp",
                                              ".lumora-Ab12Cd.txt", "lumora-Ab12Cd.tmp",
                                              ".lumora-Folder.tmp", ".lumora-Linked.tmp"}));
    // The link's target keeps its contents, so the link is not followed when it is examined.
    EXPECT_EQ(contents(dir_ / "lumora-Ab12Cd.tmp"), "other");
}

TEST_F(FileIoTest, NamesUpToTheFileSystemsLimitAreWritten) {
    // 83 Chinese characters and ".txt": 253 bytes, a result file of a long source name.
    std::string name;
    for (int i = 0; i < 83; ++i) {
        name += "字";
    }
    name += ".txt";
    // Each "字" is 3 UTF-8 bytes: 83 × 3 = 249, plus 4 for ".txt", gives 253.
    ASSERT_EQ(name.size(), 253u);
    ASSERT_TRUE(writeTextFile(dir_ / pathFromUtf8(name), "结果", "UTF-8"));
    EXPECT_EQ(names(), std::set<std::string>{name});
}

TEST_F(FileIoTest, EmptyTextGivesAnEmptyFile) {
    const fs::path file = dir_ / "out.txt";
    put(file, "old");
    // Empty text over an existing file must still succeed and leave the file present with size 0,
    // not remove it.
    ASSERT_TRUE(writeTextFile(file, "", "GBK"));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(FileIoTest, ChineseFolderAndFileNamesAreUtf8OnDisk) {
    const fs::path folder = dir_ / pathFromUtf8("文字识别结果");
    ASSERT_TRUE(fs::create_directory(folder));
    const fs::path file = folder / pathFromUtf8("识别结果_1.txt");
    ASSERT_TRUE(writeTextFile(file, kText, "GBK"));

    // Looking the file up by plain UTF-8 literals proves pathFromUtf8 put UTF-8 bytes on disk.
    EXPECT_TRUE(fs::exists(dir_ / "文字识别结果" / "识别结果_1.txt"));
    EXPECT_EQ(utf8FromPath(file.filename()), "识别结果_1.txt");
    const auto read = readWholeFile(file);
    ASSERT_TRUE(read.has_value());
    // The contents are the GBK bytes, read back unchanged through readWholeFile and textView.
    EXPECT_EQ(textView(*read), kTextGbk);
}

// Ways to make the write fail that hold even for root, where permission bits stop nothing.
struct UnwritablePathCase {
    // Used only as the test-case name through the lambda in the instantiation.
    std::string_view name;
    std::string_view relativePath;
};

void PrintTo(const UnwritablePathCase& c, std::ostream* os) {
    *os << c.relativePath;
}

class UnwritablePath : public FileIoTest, public testing::WithParamInterface<UnwritablePathCase> {};

// After the refused write the folder must be exactly as set up: no temporary file, "plain.txt"
// still "keep" and "folder" still empty.
TEST_P(UnwritablePath, ReportsFailureAndCreatesNothing) {
    put(dir_ / "plain.txt", "keep");
    ASSERT_TRUE(fs::create_directory(dir_ / "folder"));

    EXPECT_FALSE(writeTextFile(dir_ / GetParam().relativePath, kText, "GBK"));

    EXPECT_EQ(names(), (std::set<std::string>{"folder", "plain.txt"}));
    EXPECT_EQ(contents(dir_ / "plain.txt"), "keep");
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

// The naming lambda is needed because gtest accepts only letters, digits and underscores in
// parameter names, and the paths contain '/' and '.'.
INSTANTIATE_TEST_SUITE_P(Table, UnwritablePath,
                         testing::Values(UnwritablePathCase{"ParentIsAFile", "plain.txt/out.txt"},
                                         UnwritablePathCase{"ParentMissing", "missing/out.txt"},
                                         UnwritablePathCase{"TargetIsAFolder", "folder"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileIoTest, WriteThatFailsPartWayLeavesTheExistingFileAsItWas) {
    // A file-size limit makes the write itself fail after the temporary file exists, also for
    // root. The limit is set in a child process so it cannot disturb the test runner's output.
    const fs::path file = dir_ / "result.txt";
    put(file, "previous result");
    const std::string big(64 * 1024, 'x');

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // With SIGXFSZ ignored, writing past the limit makes the write call fail instead of
        // killing the child, so writeTextFile has to notice the error.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits of 4096 bytes, far below the 64 KiB being written.
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            ::_exit(2);
        }
        ::_exit(writeTextFile(file, big, "UTF-8") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal would not count as exited, so such a crash fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write claimed success, 2: no limit";

    // The failed write must leave the old contents and no temporary file.
    EXPECT_EQ(contents(file), "previous result");
    EXPECT_EQ(names(), std::set<std::string>{"result.txt"});
}

TEST_F(FileIoTest, ReadOnlyFolderRefusesTheWrite) {
    // Permission bits do not stop root, so the check would mean nothing there.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    const fs::path folder = dir_ / "locked";
    ASSERT_TRUE(fs::create_directory(folder));
    put(folder / "out.txt", "keep");
    // Read and search but no write: entries in the folder cannot be created or renamed, so the
    // temporary file cannot be made.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);

    const bool written = writeTextFile(folder / "out.txt", kText, "GBK");

    // Permissions are restored before the expectations so TearDown can remove the folder whatever
    // the outcome.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_FALSE(written);
    EXPECT_EQ(contents(folder / "out.txt"), "keep");
}

struct ModeCase {
    bool ownerOnly;
    mode_t umaskValue;
    // Permission bits the written file must end up with.
    mode_t expectedMode;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << (c.ownerOnly ? "owner only" : "ordinary") << ", umask 0" << std::oct << c.umaskValue;
}

class WrittenFileMode : public FileIoTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(WrittenFileMode, FollowsTheUmaskUnlessOwnerOnly) {
    // The umask is set only around the call and restored before any assertion can return early.
    const mode_t previous = ::umask(GetParam().umaskValue);
    const bool written = writeFileReplacing(dir_ / "f", "x", GetParam().ownerOnly);
    ::umask(previous);
    ASSERT_TRUE(written);
    struct stat info {};
    ASSERT_EQ(::stat((dir_ / "f").c_str(), &info), 0);
    // Ordinary files get 0666 less the umask (022 gives 0644, 002 gives 0664); owner-only files
    // get 0600 even with umask 0.
    EXPECT_EQ(info.st_mode & 07777, GetParam().expectedMode);
}

INSTANTIATE_TEST_SUITE_P(Table, WrittenFileMode,
                         testing::Values(ModeCase{false, 022, 0644}, ModeCase{false, 002, 0664},
                                         ModeCase{true, 022, 0600}, ModeCase{true, 0, 0600}));

TEST_F(FileIoTest, WritingLeavesOtherThreadsFileCreationMaskAlone) {
    // The settings and result files are written while other threads create files; none of those
    // may ever be created with a wider mode than the process's mask allows.
    const mode_t previous = ::umask(022);
    std::atomic<bool> done{false};
    std::atomic<int> wrongModes{0};
    // The umask is process-wide, so any change a write made to it, even briefly, could show up as
    // a probe created with a mode other than 0644 under umask 022.
    std::thread creator([&] {
        const fs::path probe = dir_ / "probe";
        while (!done) {
            const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (fd >= 0) {
                struct stat info {};
                if (::fstat(fd, &info) == 0 && (info.st_mode & 0777) != 0644) {
                    ++wrongModes;
                }
                ::close(fd);
                ::unlink(probe.c_str());
            }
        }
    });
    // Up to 300 writes, stopping as soon as a wrong mode has been seen.
    for (int i = 0; i < 300 && wrongModes == 0; ++i) {
        writeFileReplacing(dir_ / "settings.ini", "x");
    }
    // Setting `done` ends the creator's loop so join returns.
    done = true;
    creator.join();
    ::umask(previous);
    EXPECT_EQ(wrongModes, 0);
}

TEST_F(FileIoTest, ReadWholeFileReturnsEveryByte) {
    std::string bytes;
    for (std::uint32_t i = 0; i < 300000; ++i) {
        // The shift and multiply give bytes that vary along the file, starting with a zero byte at
        // i = 0.
        bytes += static_cast<char>((i * 7919u) >> 3);
    }
    const fs::path file = dir_ / "image.png";
    ASSERT_TRUE(writeFileReplacing(file, bytes));
    const auto read = readWholeFile(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), bytes.size());
    // EXPECT_TRUE rather than EXPECT_EQ so a failure does not print 300000 bytes.
    EXPECT_TRUE(textView(*read) == bytes);
}

TEST_F(FileIoTest, ReadWholeFileOfAnEmptyFileIsEmptyNotMissing) {
    put(dir_ / "empty", "");
    const auto read = readWholeFile(dir_ / "empty");
    ASSERT_TRUE(read.has_value());
    // An empty file gives an engaged optional holding no bytes, unlike the empty optional returned
    // for a file that cannot be read.
    EXPECT_TRUE(read->empty());
}

TEST_F(FileIoTest, ReadWholeFileOfAMissingFileOrAFolderIsNothing) {
    EXPECT_FALSE(readWholeFile(dir_ / "missing.png").has_value());
    // A folder, like a missing file or a missing parent, yields an empty optional rather than an
    // empty buffer.
    EXPECT_FALSE(readWholeFile(dir_).has_value());
    EXPECT_FALSE(readWholeFile(dir_ / "missing" / "x.png").has_value());
}

TEST(PathFromUtf8, RoundTripsChineseText) {
    const std::string name = "图片/截图_20240101.png";
    // The '/' in the UTF-8 text becomes a separator, so filename() yields only the last part.
    EXPECT_EQ(utf8FromPath(pathFromUtf8(name)), name);
    EXPECT_EQ(utf8FromPath(pathFromUtf8(name).filename()), "截图_20240101.png");
}

}  // namespace
}  // namespace lumora
