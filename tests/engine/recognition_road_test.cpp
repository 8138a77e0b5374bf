// Lumora's own recognition code against a real lumora-engine with real Tesseract: pictures of
// text drawn in the test come back as the text that was drawn, in both modes; card pictures give
// their numbers; a table picture gives a workbook to download.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

#include "engine/engine_fixture.h"
#include "engine/rendered_text.h"
#include "net/http_client.h"
#include "ocr/access_token.h"
#include "ocr/control_names.h"
#include "ocr/general_recognition.h"
#include "ocr/result_output.h"
#include "ocr/special_recognition.h"
#include "ocr/table_recognition.h"

namespace lumora::test {
namespace {

// One engine for the suite: the model loads once, as it does for a user.
class EngineRoad : public EngineTest {
  protected:
    static void SetUpTestSuite() {
        engine_ = std::make_unique<EngineProcess>(
            std::vector<std::string>{"--api-key", "AK", "--secret-key", "SK"});
    }
    static void TearDownTestSuite() { engine_.reset(); }

    EngineRoad() { useEngine(*engine_); }

    void useMode(bool keyMode) {
        if (keyMode) {
            useKeyMode("AK", "SK");
        }
    }

    static std::unique_ptr<EngineProcess> engine_;
};

std::unique_ptr<EngineProcess> EngineRoad::engine_;

const std::vector<std::string> kChineseLines = {
    "今天天气很好我们去公园散步",
    "识别图片中的文字并输出结果",
    "北京市海淀区上地十街十号",
};
const std::vector<std::string> kEnglishLines = {
    "The quick brown fox jumps over the lazy dog",
    "Lumora turns pictures into text since 2021",
};
const std::vector<std::string> kMixedLines = {
    "本机识别引擎 Tesseract 5",
    "第3页 共12页",
};

struct TextCase {
    const char* name;
    bool keyMode;
    bool accurate;
    const std::vector<std::string>* lines;
    int pixelSize;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

const TextCase kTextCases[] = {
    {"DemoStandardChinese", false, false, &kChineseLines, 28},
    {"DemoAccurateEnglish", false, true, &kEnglishLines, 20},
    {"KeyStandardChinese", true, false, &kChineseLines, 36},
    {"KeyAccurateMixed", true, true, &kMixedLines, 24},
};

class EngineTextRoad : public EngineRoad, public ::testing::WithParamInterface<TextCase> {};

TEST_P(EngineTextRoad, RecognisesTheDrawnLines) {
    const TextCase& c = GetParam();
    useMode(c.keyMode);
    if (c.accurate) {
        ui_.setChecked(control::kStandardBox, false);
        ui_.setChecked(control::kAccurateBox, true);
        state_.generalEndpointUrl = context_.apiUrl(service::kAccurateBasicPath);
    }
    const std::string path = renderedImage("page.png", *c.lines, c.pixelSize);

    recognizeGeneralFile(context_, path);

    std::string drawn;
    for (const std::string& line : *c.lines) {
        drawn += line + "\n";
    }
    // Tesseract misreads a character now and then (a measured 99 % right on such lines); the
    // road is what is tested here, so a few wrong characters per page are allowed.
    EXPECT_GE(characterAccuracy(drawn, outputText()), 0.9) << "drawn:\n"
                                                           << drawn << "recognised:\n"
                                                           << outputText() << state_.responseText;
    if (c.keyMode) {
        EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>{"获取Access token成功~"});
    } else {
        EXPECT_TRUE(ui_.messages.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineTextRoad, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CardCase {
    const char* name;
    bool keyMode;
};

void PrintTo(const CardCase& c, std::ostream* os) {
    *os << c.name;
}

const CardCase kCardCases[] = {{"Demo", false}, {"Key", true}};

class EngineCardRoad : public EngineRoad, public ::testing::WithParamInterface<CardCase> {
  protected:
    std::string_view mode() const { return GetParam().keyMode ? kModeKey : kModeDemo; }
    void SetUp() override {
        useMode(GetParam().keyMode);
        state_.accessToken = tokenFrom(*engine_);  // the card kinds do not fetch one
    }
};

TEST_P(EngineCardRoad, IdCardPictureGivesTheCheckedIdentityNumber) {
    const std::string path = renderedImage("idcard.png", {
                                                             "姓名 张三",
                                                             "性别 男   民族 汉",
                                                             "出生 1949年12月31日",
                                                             "住址 北京市朝阳区建国路一号",
                                                             "公民身份号码 11010519491231002X",
                                                         });

    recognizeIdCard(context_, kSourceLocal, path, mode());

    EXPECT_NE(ui_.output.find("公民身份号码：11010519491231002X\r\n"), std::string::npos)
        << ui_.output;
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_P(EngineCardRoad, PictureWithoutACardIsReportedAsNone) {
    const std::string path = renderedImage("text.png", kChineseLines);

    recognizeIdCard(context_, kSourceLocal, path, mode());

    EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>{"上传的图片中不包含身份证"});
    EXPECT_EQ(ui_.output, "");
}

TEST_P(EngineCardRoad, BankCardPictureGivesItsNumberAndBank) {
    const std::string path = renderedImage(
        "bankcard.png", {"中国工商银行", "6222 0212 3456 7890 128", "VALID THRU 08/29"});

    recognizeBankCard(context_, kSourceLocal, path, mode());

    // The answer's spaces are taken out by Lumora's rewriting of bank card answers.
    EXPECT_NE(ui_.output.find("银行卡卡号：6222021234567890128\r\n"), std::string::npos)
        << ui_.output;
    EXPECT_NE(ui_.output.find("银行名：中国工商银行\r\n"), std::string::npos) << ui_.output;
}

INSTANTIATE_TEST_SUITE_P(Modes, EngineCardRoad, ::testing::ValuesIn(kCardCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineRoad, TableJobFinishesWithAWorkbookToDownload) {
    useKeyMode("AK", "SK");
    state_.accessToken = tokenFrom(*engine_);
    const std::string path =
        renderedImage("table.png", {"姓名      年龄      城市", "张三      30      北京"});

    submitTableRequest(context_, kSourceLocal, path, kModeKey);
    ASSERT_FALSE(state_.tableRequestId.empty()) << state_.responseText;

    // The job runs on its own; ask as the user would, until the address is on the clipboard.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ui_.clipboard.empty() && std::chrono::steady_clock::now() < deadline) {
        fetchTableResult(context_);
        if (ui_.clipboard.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ASSERT_FALSE(ui_.clipboard.empty()) << state_.responseText;
    const Bytes workbook = httpRequest(ui_.clipboard);
    // An .xlsx file is a zip archive.
    EXPECT_EQ(std::string(textView(workbook).substr(0, 2)), "PK");
}

}  // namespace
}  // namespace lumora::test
