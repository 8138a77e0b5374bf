// The core of a folder batch: which entries a pattern lists, and which recognition each kind
// number calls.

#include "ocr/folder_batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "ocr/control_names.h"
#include "ocr/service.h"
#include "ocr/special_recognition.h"
#include "support/sent_images.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

// Uses RecognitionTest only for its run directory and writeImage; no request is made.
class FolderEntries : public RecognitionTest {};

// Matching ignores the extension's case; d.jpeg and a file named just jpg are left out, the folder
// x.jpg is listed, and names come back in byte order, spaces and non-ASCII intact.
TEST_F(FolderEntries, MatchTheExtensionInAnyCaseAndIncludeSubFolders) {
    for (const char* name : {"b.jpg", "A.JPG", "c.Jpg", "d.jpeg", "e.png", "jpg", "图 片.jpg"}) {
        writeImage(name, "x");
    }
    std::filesystem::create_directory(runDirectory_ / "x.jpg");
    EXPECT_EQ(folderEntries(runDirectory_, "*.jpg"),
              (std::vector<std::string>{"A.JPG", "b.jpg", "c.Jpg", "x.jpg", "图 片.jpg"}));
    EXPECT_EQ(folderEntries(runDirectory_, "*.jpeg"), std::vector<std::string>{"d.jpeg"});
}

TEST_F(FolderEntries, AMissingFolderListsNothing) {
    // A folder that does not exist yields an empty list rather than an error.
    EXPECT_TRUE(folderEntries(runDirectory_ / "missing", "*.png").empty());
}

struct KindCase {
    const char* name;
    int kind;
    std::string_view path;  // empty: no request
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchKind : public RecognitionTest, public ::testing::WithParamInterface<KindCase> {};

// Each kind number reaches at most one endpoint; kinds 0 and 8 send nothing.
TEST_P(BatchKind, CallsItsRecognition) {
    useKeyMode();
    state_.accessToken = answers::kTokenValue;
    state_.batchKind = GetParam().kind;
    // Office documents go to the demo page whatever the mode; the others are sent in key mode.
    recognizeBatchImage(context_, writeImage("one.png", kOneByteImage),
                        GetParam().kind == 5 ? kModeDemo : kModeKey);
    const std::vector<RecordedRequest> sent = service_.server.requests();
    if (GetParam().path.empty()) {
        EXPECT_TRUE(sent.empty());
    } else {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, GetParam().path);
    }
    // Kind 0 sends nothing yet prints no error line; of the table's kinds, only 8 exceeds 6 and
    // gets the parameter error line.
    const bool tooLarge = GetParam().kind > 6;
    EXPECT_EQ(ui_.output.find(">>>>>>>>设置的参数错误！设置的批量识别类型为：" +
                              std::to_string(GetParam().kind) + "\r\n") != std::string::npos,
              tooLarge);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BatchKind,
    ::testing::Values(KindCase{"Zero", 0, ""}, KindCase{"General", 1, service::kGeneralBasicPath},
                      KindCase{"IdCard", 2, service::kIdCardPath},
                      KindCase{"BankCard", 3, service::kBankCardPath},
                      KindCase{"Handwriting", 4, service::kHandwritingPath},
                      KindCase{"OfficeDocument", 5, service::kDemoPath},
                      KindCase{"BusinessLicence", 6, service::kBusinessLicensePath},
                      KindCase{"Eight", 8, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::test
