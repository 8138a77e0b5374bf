// Answers of the special kinds that are not what they should be: members of unexpected types, a
// count larger than the entries, text that is not JSON, no answer at all. The recognition ends as
// the kind's empty result or prints what is there; it never reads past the entries it has.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "ocr/control_names.h"
#include "ocr/result_output.h"
#include "ocr/service.h"
#include "ocr/special_recognition.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

constexpr std::string_view kEmptyResultLine =
    "--------返回内容为空,请更换模式后重试或更换图片后重试\r\n\r\n";
// In `lines`: the kind's empty-result lines instead of entry lines.
constexpr std::string_view kEmptyResult = "<empty result>";

struct OddAnswerCase {
    const char* name;
    SpecialRecognition recognize;
    std::string_view apiPath;  // empty: the demo page answers
    std::string answer;        // as sent, demo wrapper included
    std::string_view lines;    // the entry lines, or kEmptyResult
};

void PrintTo(const OddAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

std::string demo(std::string_view data) {
    return answers::demoWrapped(data);
}

const OddAnswerCase kOddAnswerCases[] = {
    // Fields where a number or an array stands instead of an object: no entries.
    {"IdCardFieldsANumber", recognizeIdCard, service::kIdCardPath,
     R"({"words_result_num":6,"words_result":5})", ""},
    {"IdCardFieldsAnArray", recognizeIdCard, service::kIdCardPath,
     R"({"words_result_num":2,"words_result":[{"words":"张三"},{"words":"汉"}]})", ""},
    {"IdCardDemoFieldsAnArray", recognizeIdCard, "",
     demo(R"({"words_result_num":2,"words_result":[{"words":"张三"}]})"), ""},
    {"BankCardResultAnArray", recognizeBankCard, service::kBankCardPath,
     R"({"result":["6214830000000000"]})", ""},
    {"BankCardDemoDataAText", recognizeBankCard, "", R"({"errno":0,"msg":"success","data":""})",
     kEmptyResult},
    {"LicenceFieldsAnArray", recognizeBusinessLicence, service::kBusinessLicensePath,
     R"({"words_result_num":1,"words_result":[{"words":"北京某某科技有限公司"}]})", ""},
    // Lines where an object stands instead of an array: no entries.
    {"HandwritingLinesAnObject", recognizeHandwriting, service::kHandwritingPath,
     R"({"words_result_num":1,"words_result":{"words":"今天"}})", ""},
    {"OfficeDocumentResultsAnObject", recognizeOfficeDocument, "",
     demo(R"({"results_num":1,"results":{"words":{"word":"总则"}}})"), kEmptyResult},
    // More announced than there are: the entries that are there, and no more.
    {"IdCardCountLargerThanFields", recognizeIdCard, service::kIdCardPath,
     R"({"words_result_num":9,"words_result":{"姓名":{"words":"张三"}}})", "姓名：张三\r\n"},
    {"IdCardDemoCountLargerThanFields", recognizeIdCard, "",
     demo(R"({"words_result_num":9,"words_result":{"姓名":{"words":"张三"}}})"), "姓名：张三\r\n"},
    {"LicenceCountLargerThanFields", recognizeBusinessLicence, service::kBusinessLicensePath,
     R"({"words_result_num":2147483648,"words_result":{"法人":{"words":"张三"}}})",
     "法人：张三\r\n"},
    {"LicenceCountWithoutFields", recognizeBusinessLicence, service::kBusinessLicensePath,
     R"({"words_result_num":4,"words_result":{}})", ""},
    // Fewer announced than there are: as many as announced.
    {"IdCardCountSmallerThanFields", recognizeIdCard, service::kIdCardPath,
     R"({"words_result_num":1,"words_result":{"姓名":{"words":"张三"},"民族":{"words":"汉"}}})",
     "姓名：张三\r\n"},
    {"LicenceNegativeCount", recognizeBusinessLicence, service::kBusinessLicensePath,
     R"({"words_result_num":-3,"words_result":{"法人":{"words":"张三"}}})", kEmptyResult},
    // Values of unexpected types print as their text, or as nothing.
    {"IdCardWordsNotText", recognizeIdCard, service::kIdCardPath,
     R"({"words_result_num":3,"words_result":{"姓名":{"words":12},"民族":5,"住址":{"words":null}}})",
     "姓名：12\r\n民族：\r\n住址：\r\n"},
    {"HandwritingElementsNotObjects", recognizeHandwriting, service::kHandwritingPath,
     R"({"words_result":[1,"散步",{"words":"今天"},null]})", "\r\n\r\n今天\r\n\r\n"},
    {"OfficeDocumentWordsAText", recognizeOfficeDocument, "",
     demo(R"({"results":[{"words":"总则"},{"words":{"word":"第一条"}}]})"), "\r\n第一条\r\n"},
    {"BankCardValueAnObject", recognizeBankCard, service::kBankCardPath,
     R"({"result":{"bank_name":{"name":"某银行"},"bank_card_type":[1]}})",
     "银行名：{\"name\":\"某银行\"}\r\n银行卡类型：[1]\r\n"},
    // Not JSON at all.
    {"IdCardHtml", recognizeIdCard, service::kIdCardPath, "<html>502 Bad Gateway</html>", ""},
    {"IdCardDemoHtml", recognizeIdCard, "", "<html>502 Bad Gateway</html>", kEmptyResult},
    {"BankCardHtml", recognizeBankCard, service::kBankCardPath, "<html>502 Bad Gateway</html>", ""},
    {"HandwritingHtml", recognizeHandwriting, service::kHandwritingPath, "<html></html>", ""},
    {"HandwritingDemoCutShort", recognizeHandwriting, "",
     R"({"errno":0,"msg":"success","data":{"words_result":[{"words":"今)", kEmptyResult},
    {"OfficeDocumentHtml", recognizeOfficeDocument, "", "<html></html>", kEmptyResult},
    {"LicenceHtml", recognizeBusinessLicence, service::kBusinessLicensePath, "<html></html>",
     kEmptyResult},
    {"LicenceDemoEmptyAnswer", recognizeBusinessLicence, "", "", kEmptyResult},
};

class SpecialOddAnswer : public RecognitionTest,
                         public ::testing::WithParamInterface<OddAnswerCase> {};

TEST_P(SpecialOddAnswer, PrintsWhatIsThereOrTheEmptyResult) {
    const OddAnswerCase& c = GetParam();
    ui_.setChecked(control::kSaveResultBox, true);
    ui_.setChecked(control::kTimestampBox, false);
    const bool keyMode = !c.apiPath.empty();
    service_.server.answer(std::string(keyMode ? c.apiPath : service::kDemoPath), 200, c.answer);
    state_.accessToken = answers::kTokenValue;
    const std::string image = writeImage("a.png", "x");

    c.recognize(context_, kSourceLocal, image, keyMode ? kModeKey : kModeDemo);

    const std::string fileLine = "--------识别文件：" + image + "\r\n";
    if (c.lines == kEmptyResult) {
        EXPECT_EQ(ui_.output, fileLine + std::string(kEmptyResultLine));
    } else {
        EXPECT_EQ(ui_.output, fileLine + std::string(c.lines) + "\r\n");
    }
    EXPECT_EQ(resultFileNames().size(), c.lines.empty() || c.lines == kEmptyResult ? 0u : 1u);
    EXPECT_TRUE(ui_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SpecialOddAnswer, ::testing::ValuesIn(kOddAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecognitionTest, AnUnreachableServiceGivesTheKindsEmptyResults) {
    const std::string dead = deadAddress();
    settings_.writeSetting(service::kHostSection, service::kApiHostKey, dead);
    settings_.writeSetting(service::kHostSection, service::kDemoHostKey, dead);
    const std::string image = writeImage("a.png", "x");
    const std::string fileLine = "--------识别文件：" + image + "\r\n";

    recognizeIdCard(context_, kSourceLocal, image, kModeKey);
    EXPECT_EQ(ui_.output, fileLine + "\r\n");
    ui_.output.clear();
    recognizeOfficeDocument(context_, kSourceLocal, image, kModeDemo);
    EXPECT_EQ(ui_.output, fileLine + std::string(kEmptyResultLine));
    ui_.output.clear();
    // A web image the program cannot download is sent as an empty image.
    recognizeBankCard(context_, kSourceWeb, dead + "/card.png", kModeKey);
    EXPECT_EQ(state_.requestBody, "image=data%3Aimage%2Fpng%3Bbase64%2C&detect_direction=true");
    EXPECT_TRUE(ui_.messages.empty());
}

}  // namespace
}  // namespace lumora::test
