// What a recognition prints: item lines between separator lines, the empty-result lines, the
// demo page's throttling, the service's rate limit and the echo of the answer.

#include "ocr/result_output.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "ocr/control_names.h"
#include "ocr/general_recognition.h"
#include "ocr/service.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

constexpr std::string_view kWebImage = "http://img.example.com/photos/a.png";
constexpr std::string_view kThrottledLine = "--------提交速度过快,请求Demo过于频繁\r\n";
constexpr std::string_view kThrottledHint =
    "其中有文件返回结果\r\n提交速度过快,请求Demo过于频繁\r\n解决方法：①、可尝试更换个人key模式\r\n"
    "⑤、可尝试演示版增大间隔";
constexpr std::string_view kEmptyLines =
    "--------识别文件：{source}\r\n--------返回内容为空,请更换模式后重试或更换图片后重试\r\n\r\n";

std::string withSource(std::string_view pattern, std::string_view source) {
    std::string text(pattern);
    const std::size_t at = text.find("{source}");
    if (at != std::string::npos) {
        text.replace(at, 8, source);
    }
    return text;
}

// Runs one recognition of a file or of kWebImage; returns the source name.
class Rendering : public RecognitionTest {
  protected:
    std::string recognize(bool webSource) {
        if (webSource) {
            recognizeGeneralUrl(context_, std::string(kWebImage));
            return std::string(kWebImage);
        }
        const std::string path = writeImage("777.png", "x");
        recognizeGeneralFile(context_, path);
        return path;
    }
    void answerWith(bool keyMode, std::string_view answer) {
        const std::string_view path = keyMode ? service::kGeneralBasicPath : service::kDemoPath;
        service_.server.answer(std::string(path), 200, std::string(answer));
        if (keyMode) {
            useKeyMode();
            state_.accessToken = answers::kTokenValue;
        }
    }
};

struct OutputCase {
    const char* name;
    bool keyMode;
    bool webSource;
    bool separators;
    std::string_view answer;
    std::string_view expected;  // "{source}" stands for the file path or web address
};

void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kDemoEmpty = answers::demoResult({});
const std::string kKeyEmpty = answers::keyResult({});

const OutputCase kOutputCases[] = {
    {"DemoFileSeparators", false, false, true, answers::kDemoGeneral,
     "--------识别文件：{source}\r\n TSINGTAO\r\n青島睥酒\r\n\r\n"},
    {"DemoWebNoSeparators", false, true, false, answers::kDemoGeneral, " TSINGTAO\r\n青島睥酒\r\n"},
    {"KeyWebSeparators", true, true, true, answers::kGeneral,
     "--------识别文件：{source}\r\n TSINGTAO\r\n青島睥酒\r\n\r\n"},
    {"KeyFileNoSeparators", true, false, false, answers::kGeneral, " TSINGTAO\r\n青島睥酒\r\n"},
    // No items: the empty-result lines, or no trace at all without separators.
    {"DemoFileEmptySeparators", false, false, true, kDemoEmpty, kEmptyLines},
    {"DemoWebEmptyNoSeparators", false, true, false, kDemoEmpty, ""},
    {"KeyFileEmptySeparators", true, false, true, kKeyEmpty, kEmptyLines},
    {"KeyWebEmptyNoSeparators", true, true, false, kKeyEmpty, ""},
    // An error answer has no count: an empty result.
    {"KeyFileErrorSeparators", true, false, true, answers::kImageSizeError, kEmptyLines},
    // A REST answer at the demo page: its items are not under "data".
    {"DemoFileRestShapedAnswer", false, false, true, answers::kGeneral, kEmptyLines},
    // Items are the elements of an array: an object in its place has none, whatever its
    // members are named, so only the frame of the announced items is printed.
    {"KeyFileItemsAnObject", true, false, true,
     R"({"words_result_num":3,"words_result":{"甲":{"words":"a"},"0":{"words":"b"},"1":"c"}})",
     "--------识别文件：{source}\r\n\r\n"},
    // The rate limit is only looked for on the file road; a web image renders it as empty.
    {"KeyWebRateLimited", true, true, true, answers::kRateLimited, kEmptyLines},
};

class OutputLines : public Rendering, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputLines, AreTheItemsFramedBySeparatorsOrTheEmptyResult) {
    const OutputCase& c = GetParam();
    ui_.setChecked(control::kSeparatorBox, c.separators);
    answerWith(c.keyMode, c.answer);

    const std::string source = recognize(c.webSource);

    EXPECT_EQ(ui_.output, withSource(c.expected, source));
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(ui_.text(control::kHintLabel), "");
    EXPECT_EQ(state_.resultText, "");  // saving is off
}

INSTANTIATE_TEST_SUITE_P(Table, OutputLines, ::testing::ValuesIn(kOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ThrottleCase {
    const char* name;
    bool webSource;
    bool separators;
    std::string_view expectedOutput;
    bool hintShown;
};

void PrintTo(const ThrottleCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kThrottledWebOutput = std::string(kThrottledLine) + std::string(kEmptyLines);

class DemoThrottling : public Rendering, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(DemoThrottling, IsReportedAndOnlyAWebImageIsStillRendered) {
    const ThrottleCase& c = GetParam();
    ui_.setChecked(control::kSeparatorBox, c.separators);
    ui_.setChecked(control::kSaveResultBox, true);
    answerWith(false, answers::kDemoThrottled);

    const std::string source = recognize(c.webSource);

    EXPECT_EQ(ui_.output, withSource(c.expectedOutput, source));
    EXPECT_EQ(ui_.text(control::kHintLabel), c.hintShown ? kThrottledHint : "");
    EXPECT_EQ(state_.responseText, answers::kDemoThrottled);
    EXPECT_TRUE(resultFileNames().empty());
    EXPECT_TRUE(ui_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DemoThrottling,
    ::testing::Values(
        // A file: the line with separators on, else the hint; nothing rendered.
        ThrottleCase{"FileSeparators", false, true, kThrottledLine, false},
        ThrottleCase{"FileNoSeparators", false, false, "", true},
        // A web image: the line with separators on, the hint in any case, then the answer
        // rendered as an empty result.
        ThrottleCase{"WebSeparators", true, true, kThrottledWebOutput, true},
        ThrottleCase{"WebNoSeparators", true, false, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rendering, RateLimitedFileNamesTheFileAndKeepsNothing) {
    ui_.setChecked(control::kSaveResultBox, true);
    answerWith(true, answers::kRateLimited);
    for (const bool separators : {true, false}) {
        SCOPED_TRACE(separators ? "separators" : "no separators");
        ui_.output.clear();
        ui_.setChecked(control::kSeparatorBox, separators);

        const std::string path = recognize(false);

        EXPECT_EQ(ui_.output, separators ? "--------识别文件：" + path + "\r\n" : "");
        EXPECT_EQ(ui_.text(control::kHintLabel), "");
        EXPECT_EQ(state_.resultText, "");
        EXPECT_TRUE(resultFileNames().empty());
        EXPECT_EQ(state_.accessToken, answers::kTokenValue);
        EXPECT_TRUE(ui_.messages.empty());
    }
}

struct EchoCase {
    const char* name;
    bool keyMode;
    bool saving;
    std::string_view answer;
    std::size_t echoes;
};

void PrintTo(const EchoCase& c, std::ostream* os) {
    *os << c.name;
}

class Echo : public Rendering, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(Echo, ShowsTheAnswerAndOnceMoreForUnsavedDemoItems) {
    const EchoCase& c = GetParam();
    ui_.setChecked(control::kEchoBox, true);
    ui_.setChecked(control::kSaveResultBox, c.saving);
    answerWith(c.keyMode, c.answer);

    recognize(false);

    const std::string echo = "返回识别结果为：" + std::string(c.answer);
    EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>(c.echoes, echo));
    for (const ShownMessage& message : ui_.messages) {
        EXPECT_EQ(message.style, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Echo,
    ::testing::Values(EchoCase{"DemoSavingOff", false, false, answers::kDemoGeneral, 2},
                      EchoCase{"DemoSavingOn", false, true, answers::kDemoGeneral, 1},
                      EchoCase{"DemoEmptySavingOff", false, false, kDemoEmpty, 1},
                      EchoCase{"KeySavingOff", true, false, answers::kGeneral, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::test
