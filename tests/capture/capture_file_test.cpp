// Captured regions are files of their own under "图片", also several within one second.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "base/file_io.h"
#include "capture/capture_file.h"

namespace lumora {
namespace {

TEST(CaptureFile, CapturesWithinOneSecondGetNamesOfTheirOwn) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lumora-capture-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path run = pattern;
    const std::filesystem::path folder = run / pathFromUtf8("图片");

    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        const std::filesystem::path path = newCapturePath(run, "1700000000");
        EXPECT_EQ(path.parent_path(), folder);
        names.push_back(utf8FromPath(path.filename()));
        std::ofstream(path) << "picture " << i;
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"1700000000.png", "1700000000-2.png", "1700000000-3.png"}));
    // The next second starts over.
    EXPECT_EQ(newCapturePath(run, "1700000001").filename(), "1700000001.png");
    std::filesystem::remove_all(run);
}

}  // namespace
}  // namespace lumora
