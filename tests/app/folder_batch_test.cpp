// Folder batch recognition through the real window against the stand-in service: which files
// each pass takes and in which order, the kind input, the mode boxes, the delay between requests,
// the increment rule, the stop between images, awkward folder entries, and a large folder.

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "ocr/control_names.h"
#include "ocr/recognition_state.h"
#include "ocr/service.h"
#include "support/held_answer.h"
#include "support/stand_in_service.h"
#include "window_fixture.h"

namespace lumora::testing {
namespace {

namespace fs = std::filesystem;
using test::RecordedRequest;
using test::Reply;

const QString kKindTitle = QStringLiteral("识别整个文件夹，请输入需要识别的类型数字!");

// The demo body of a one-letter image file: its base64 after the data URL.
std::string demoBodyMarkOf(char letter) {
    // 'a' gives "YQ", 'b' gives "Yg" and any other letter gives "Yw". The mark for 'a' is
    // "base64%2CYQ%3D%3D&", where %2C and %3D are the URL escapes of comma and equals sign.
    const std::string base64 = letter == 'a' ? "YQ" : letter == 'b' ? "Yg" : "Yw";
    return "base64%2C" + base64 + "%3D%3D&";
}

// Counts non-overlapping occurrences, because each search resumes after the previous match; "aaaa"
// holds "aa" twice.
int occurrences(const std::string& text, std::string_view word) {
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + word.size())) {
        ++count;
    }
    return count;
}

class FolderBatch : public RecordedBoxesWindowTest {
  protected:
    // The folder name has a space and non-ASCII characters. Unchecking the delay box lets batches
    // run without the 200 ms the form starts with.
    FolderBatch() : folder_(runDirectory_ / pathFromUtf8("图片 夹")) {
        fs::create_directory(folder_);
        window_->setChecked(control::kDelayBox, false);
    }

    void writeFile(std::string_view name, std::string_view content) const {
        std::ofstream(folder_ / pathFromUtf8(name), std::ios::binary) << content;
    }
    void check(std::string_view box, bool on) { window_->setChecked(box, on); }
    QAbstractButton* folderButton() const {
        return window_->findChild<QAbstractButton*>(q(control::kFolderButton));
    }
    // Answers the kind box with `kind` and the folder dialog with the test's folder.
    void runBatch(const char* kind = "1") {
        dialogs::presetTextAnswers({QString::fromUtf8(kind)});
        dialogs::presetFolderAnswers({QString::fromStdString(utf8FromPath(folder_))});
        // Tests read the results as soon as the click returns.
        folderButton()->click();
    }
    std::vector<std::string> demoBodies() const {
        std::vector<std::string> bodies;
        for (const RecordedRequest& request : service_.requestsTo(service::kDemoPath)) {
            bodies.push_back(request.body);
        }
        return bodies;
    }
    std::string output() const { return window_->text(control::kOutputBox); }
    // The line the output gets when one extension pattern's pass ends, built with the folder's
    // UTF-8 path.
    std::string passDoneLine(std::string_view pattern) const {
        return ">>>>>>>>枚举" + utf8FromPath(folder_) + "/中的" + std::string(pattern) +
               "图片文件完成\r\n";
    }
    // True only when all four mode and variant boxes are enabled.
    bool modeBoxesEnabled() const {
        for (std::string_view name : {control::kKeyModeBox, control::kDemoModeBox,
                                      control::kStandardBox, control::kAccurateBox}) {
            if (!window_->findChild<QAbstractButton*>(q(name))->isEnabled()) {
                return false;
            }
        }
        return true;
    }

    fs::path folder_;
};

TEST_F(FolderBatch, OnlyTheCheckedExtensionsAreTakenInTheirPassOrder) {
    writeFile("a.jpg", "a");
    writeFile("b.png", "b");
    writeFile("c.bmp", "c");
    check(control::kJpgBox, true);
    check(control::kPngBox, true);
    check(control::kSeparatorBox, true);
    runBatch();

    const std::vector<std::string> bodies = demoBodies();
    ASSERT_EQ(bodies.size(), 2u);
    // The jpg image is sent first and the png second, and the jpg pass's end line comes before the
    // png pass's.
    EXPECT_NE(bodies[0].find(demoBodyMarkOf('a')), std::string::npos);
    EXPECT_NE(bodies[1].find(demoBodyMarkOf('b')), std::string::npos);
    const std::size_t jpgDone = output().find(passDoneLine("*.jpg"));
    const std::size_t pngDone = output().find(passDoneLine("*.png"));
    ASSERT_NE(jpgDone, std::string::npos);
    ASSERT_NE(pngDone, std::string::npos);
    EXPECT_LT(jpgDone, pngDone);
    EXPECT_EQ(output().find("*.bmp"), std::string::npos);
    // The batch leaves the result text empty and the mode boxes enabled.
    EXPECT_EQ(state_.resultText, "");
    EXPECT_TRUE(modeBoxesEnabled());
}

TEST_F(FolderBatch, CapitalExtensionsAreTaken) {
    // An upper-case name still matches the lower-case extension box.
    writeFile("A.JPG", "a");
    check(control::kJpgBox, true);
    runBatch();
    EXPECT_EQ(demoBodies().size(), 1u);
}

struct PreCheckCase {
    const char* name;
    std::vector<std::string_view> unchecked;
    const char* message;
};

void PrintTo(const PreCheckCase& c, std::ostream* os) {
    *os << c.name;
}

class FolderPreCheck : public FolderBatch, public ::testing::WithParamInterface<PreCheckCase> {};

// Unchecking the listed boxes makes the click stop at a pre-check. The only box shown is that
// pre-check's message, so the kind input never appears.
TEST_P(FolderPreCheck, RefusesBeforeAskingForTheKind) {
    check(control::kJpgBox, true);
    for (std::string_view box : GetParam().unchecked) {
        check(box, false);
    }
    folderButton()->click();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(shown_[0].style, 16);
}

INSTANTIATE_TEST_SUITE_P(
    Missing, FolderPreCheck,
    ::testing::Values(
        PreCheckCase{"NoExtension", {control::kJpgBox}, "请先勾选图片格式!!"},
        PreCheckCase{"NoMode", {control::kDemoModeBox, control::kKeyModeBox}, "请先勾选key模式!"},
        PreCheckCase{"NoVariant",
                     {control::kStandardBox, control::kAccurateBox},
                     "请先勾选识别精准度模式!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderBatch, KindSevenIsRefusedAndNothingIsEnumerated) {
    writeFile("a.jpg", "a");
    check(control::kJpgBox, true);
    check(control::kSeparatorBox, true);
    // Two boxes are shown: the kind input prefilled with 1, then the error. The state keeps 7, yet
    // no request is sent and no pass runs.
    runBatch("7");
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0].caption, kKindTitle);
    EXPECT_EQ(shown_[0].prefilled, QStringLiteral("1"));
    EXPECT_EQ(shown_[1].text, QStringLiteral("输入的类型数字太大！\n请仔细阅读使用说明！"));
    EXPECT_EQ(state_.batchKind, 7);
    EXPECT_EQ(service_.server.requestCount(), 0u);
    EXPECT_EQ(output().find("枚举"), std::string::npos);
}

TEST_F(FolderBatch, KindZeroEnumeratesAndRecognisesNothing) {
    writeFile("a.jpg", "a");
    check(control::kJpgBox, true);
    check(control::kSeparatorBox, true);
    // Kind 0 still runs the jpg pass to its end line but sends nothing.
    runBatch("0");
    EXPECT_EQ(service_.server.requestCount(), 0u);
    EXPECT_NE(output().find(passDoneLine("*.jpg")), std::string::npos);
}

TEST_F(FolderBatch, ACancelledFolderDialogLeavesTheModeBoxesEnabled) {
    check(control::kJpgBox, true);
    dialogs::presetTextAnswers({QStringLiteral("1")});
    // nullopt answers the folder dialog as cancelled, and the mode boxes must not stay disabled.
    dialogs::presetFolderAnswers({std::nullopt});
    folderButton()->click();
    EXPECT_TRUE(modeBoxesEnabled());
    EXPECT_EQ(service_.server.requestCount(), 0u);
}

TEST_F(FolderBatch, TheModeBoxesAreDisabledWhileTheBatchRuns) {
    writeFile("a.jpg", "a");
    writeFile("b.jpg", "b");
    check(control::kJpgBox, true);
    check(control::kEchoBox, true);
    std::vector<bool> enabledDuringEcho;
    // Records the mode boxes' state each time any box is shown.
    onBox_ = [&](const dialogs::ShownBox&) { enabledDuringEcho.push_back(modeBoxesEnabled()); };
    runBatch();
    // The kind box and the folder dialog, then the echoes of the images.
    ASSERT_GT(enabledDuringEcho.size(), 3u);
    EXPECT_TRUE(enabledDuringEcho[0] && enabledDuringEcho[1]);
    // Every box from the third on is an echo, and during each of them the mode boxes are disabled.
    EXPECT_EQ(std::count(enabledDuringEcho.begin() + 2, enabledDuringEcho.end(), true), 0);
    EXPECT_TRUE(modeBoxesEnabled());
}

TEST_F(FolderBatch, AnIncrementalKindOneBatchAccumulatesThenStartsAfresh) {
    writeFile("a.jpg", "a");
    writeFile("b.jpg", "b");
    writeFile("c.jpg", "c");
    check(control::kJpgBox, true);
    check(control::kSaveResultBox, true);
    check(control::kUtf8Box, true);
    check(control::kIncrementalSaveBox, true);
    check(control::kTimestampBox, false);
    // With incremental saving on and timestamps off, the three result files hold one, two and
    // three answers. Sorting makes the check independent of directory order.
    runBatch();

    std::vector<int> itemsPerFile;
    for (const auto& entry : fs::directory_iterator(runDirectory_ / pathFromUtf8("文字识别结果"))) {
        itemsPerFile.push_back(occurrences(test::readRaw(entry.path()), "TSINGTAO"));
    }
    std::sort(itemsPerFile.begin(), itemsPerFile.end());
    EXPECT_EQ(itemsPerFile, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(state_.resultText, "");
}

TEST_F(FolderBatch, TheDelayKeepsRequestsApart) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        writeFile(name, "a");
    }
    std::mutex guard;
    std::vector<std::chrono::steady_clock::time_point> arrivals;
    // The mutex guards arrivals between the handler and the test's reads.
    service_.server.handle(std::string(service::kDemoPath), [&](const RecordedRequest&) {
        const std::lock_guard lock(guard);
        arrivals.push_back(std::chrono::steady_clock::now());
        return Reply::text(200, std::string(test::answers::kDemoGeneral));
    });
    check(control::kJpgBox, true);
    check(control::kDelayBox, true);
    window_->setText(control::kDelayEdit, "200");
    runBatch();

    const std::lock_guard lock(guard);
    ASSERT_EQ(arrivals.size(), 3u);
    // Each gap between consecutive requests must be at least the 200 ms set in the delay edit.
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        EXPECT_GE(arrivals[i] - arrivals[i - 1], std::chrono::milliseconds(200)) << i;
    }
}

TEST_F(FolderBatch, TheFolderButtonStopsTheBatchBetweenImages) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
        writeFile(name, "a");
    }
    check(control::kJpgBox, true);
    check(control::kPngBox, true);
    check(control::kSeparatorBox, true);
    check(control::kEchoBox, true);
    // The user clicks the button, which reads "停止识别" meanwhile, while the second image's
    // answer is shown.
    QString captionDuringBatch;
    // Clicks only once, on the first result echo after the second request; the empty-caption check
    // stops later echoes from clicking again.
    onBox_ = [&](const dialogs::ShownBox& box) {
        if (box.text.startsWith(QStringLiteral("返回识别结果为")) && demoBodies().size() == 2 &&
            captionDuringBatch.isEmpty()) {
            captionDuringBatch = folderButton()->text();
            folderButton()->click();
        }
    };
    runBatch();

    EXPECT_EQ(captionDuringBatch, QStringLiteral("停止识别"));
    // The third and fourth images are never sent. The count line reports two, no pass end line is
    // written, and the button gets its caption back.
    EXPECT_EQ(demoBodies().size(), 2u);
    EXPECT_NE(output().find("已识别2张图片\r\n"), std::string::npos);
    EXPECT_EQ(output().find("枚举"), std::string::npos);
    EXPECT_EQ(folderButton()->text(), QStringLiteral("识别整个文件夹"));
    EXPECT_TRUE(modeBoxesEnabled());
}

// The second of three images is held by a slow service; `stop` runs while its request waits.
class FolderBatchStoppedInARequest : public FolderBatch,
                                     public ::testing::WithParamInterface<bool> {};

TEST_P(FolderBatchStoppedInARequest, EndsTheRequestAndTheBatchWithoutItsImage) {
    const bool byEsc = GetParam();
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        // Each file holds its own first letter, so demoBodyMarkOf can pick out b's request.
        writeFile(name, std::string(1, name[0]));
    }
    check(control::kJpgBox, true);
    check(control::kSaveResultBox, true);
    check(control::kTimestampBox, false);
    test::HeldAnswer held;
    const std::string answer(test::answers::kDemoGeneral);
    // Only b's request goes to the held reply; the others are answered at once.
    service_.server.handle(std::string(service::kDemoPath),
                           [&held, answer, heldReply = held.handler(Reply::text(200, answer))](
                               const RecordedRequest& request) {
                               return request.body.find(demoBodyMarkOf('b')) != std::string::npos
                                          ? heldReply(request)
                                          : Reply::text(200, answer);
                           });
    // The stop action waits until two demo requests have arrived, so it runs while b's request is
    // held. *acted tells afterwards whether the action ran.
    const auto acted = whileRequestWaits(
        *window_,
        [&] {
            if (byEsc) {
                QTest::keyClick(window_.get(), Qt::Key_Escape);
            } else {
                folderButton()->click();
            }
        },
        [&] { return demoBodies().size() == 2; });
    runBatch();

    ASSERT_TRUE(*acted);
    // The held reply was never released, yet the batch ended. Only a's result was saved, and the
    // count line reports one image.
    EXPECT_EQ(held.answered(), 0);
    EXPECT_EQ(demoBodies().size(), 2u);
    EXPECT_NE(output().find("，已识别1张图片\r\n"), std::string::npos) << output();
    const std::vector<fs::path> saved(
        fs::directory_iterator(runDirectory_ / pathFromUtf8("文字识别结果")), {});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(utf8FromPath(saved[0].filename()).find("a.jpg"), std::string::npos);
    EXPECT_EQ(folderButton()->text(), QStringLiteral("识别整个文件夹"));
    EXPECT_TRUE(modeBoxesEnabled());
}

INSTANTIATE_TEST_SUITE_P(Ways, FolderBatchStoppedInARequest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ByEsc" : "ByStopButton");
                         });

TEST_F(FolderBatch, AwkwardEntriesEachGetTheirOwnRecognition) {
    writeFile("zero.jpg", "");
    writeFile("with space.jpg", "a");
    writeFile("quote\"'.jpg", "b");
    writeFile("表格图片.jpg", "c");
    writeFile("unreadable.jpg", "a");
    // Removing every permission makes the file unreadable.
    fs::permissions(folder_ / "unreadable.jpg", fs::perms::none);
    // A directory whose name matches the jpg pattern.
    fs::create_directory(folder_ / "x.jpg");
    check(control::kJpgBox, true);
    check(control::kSeparatorBox, true);
    runBatch();

    // A sub-folder and a file that cannot be read send an empty image, as an empty file does.
    EXPECT_EQ(demoBodies().size(), 6u);
    EXPECT_NE(output().find(passDoneLine("*.jpg")), std::string::npos);
    // Gives the owner back its rights on the file after the checks.
    fs::permissions(folder_ / "unreadable.jpg", fs::perms::owner_all);
}

TEST_F(FolderBatch, AFolderOfFiveHundredImagesCompletes) {
    constexpr int kImages = 500;
    for (int i = 0; i < kImages; ++i) {
        writeFile("img" + std::to_string(i) + ".png", "a");
    }
    check(control::kPngBox, true);
    runBatch();

    // Its pace is a figure of bench_folder_batch.
    EXPECT_EQ(demoBodies().size(), static_cast<std::size_t>(kImages));
}

}  // namespace
}  // namespace lumora::testing
