// What the special kinds print and keep: the lines of each kind in both modes, with and without
// "纯属性", the echo, the image states of the cards, the zero-entries marker, the empty results,
// the licence's separator symbol, and the result file of each recognition.

#include "ocr/special_recognition.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "base/codepage.h"
#include "base/file_io.h"
#include "ocr/control_names.h"
#include "ocr/general_recognition.h"
#include "ocr/result_output.h"
#include "ocr/service.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

// Start of the line that names the recognized file; the tests append the path and "\r\n" to it
// whenever separators are on.
constexpr std::string_view kFileLine = "--------识别文件：";
// Printed after the file line in place of the entries when a kind turns its answer into an empty
// result; the blank line after it closes the frame.
constexpr std::string_view kEmptyResultLine =
    "--------返回内容为空,请更换模式后重试或更换图片后重试\r\n\r\n";

// A result file as program text; the ANSI box writes GBK.
std::string gbkFile(const std::filesystem::path& path) {
    // Reads the bytes as written and converts them, so that the tests compare against the UTF-8
    // literals used everywhere else.
    return convertGbkToUtf8(readRaw(path));
}

// One recognition of a local file against the stand-in, in the given mode, with the kind's API
// or the demo page answering `answer` (wrapped for the demo page).
class SpecialOutput : public RecognitionTest {
  protected:
    // The API path is used only in key mode; in demo mode every kind shares kDemoPath, which is
    // why office document rows can pass "". The token is set before every call, which replaces
    // whatever the settings or an earlier call left there. The image content "x" is never
    // inspected, and the default name "a.png" decides the result file names the tests expect.
    std::string recognize(SpecialRecognition kind, std::string_view apiPath, bool keyMode,
                          std::string_view answer, std::string_view image = "a.png") {
        if (keyMode) {
            service_.server.answer(std::string(apiPath), 200, std::string(answer));
        } else {
            service_.server.answer(std::string(service::kDemoPath), 200,
                                   answers::demoWrapped(answer));
        }
        state_.accessToken = answers::kTokenValue;
        const std::string path = writeImage(image, "x");
        kind(context_, kSourceLocal, path, keyMode ? kModeKey : kModeDemo);
        return path;
    }
};

// One kind in one mode. The answer is given unwrapped because the fixture wraps it for the demo
// page, prefix is the kind's result file prefix, and lines is the entry text, which is printed and
// saved alike.
struct LinesCase {
    const char* name;
    SpecialRecognition recognize;
    std::string_view apiPath;
    bool keyMode;
    bool pureValues;
    std::string_view answer;  // as the API gives it; the demo page wraps it
    std::string_view prefix;
    std::string lines;
};

// Names the case by its own name, so that gtest does not print the struct as raw bytes.
void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.name;
}

// The licence joins name and value with the result file symbol; left untouched, that symbol is
// "：", the same one that appears in the file names "a.png：.txt" of these cases.
const std::string kLicenceLines = answers::businessLicenceLines("：");

// Demo rows reuse the key answer because the fixture wraps it for them, and they keep apiPath
// although it is not used there; the pure-values rows show that only ID and bank cards change
// their lines.
const LinesCase kLinesCases[] = {
    {"IdCardKey", recognizeIdCard, service::kIdCardPath, true, false, answers::kIdCard, "身份证_",
     std::string(answers::kIdCardLines)},
    {"IdCardDemo", recognizeIdCard, service::kIdCardPath, false, false, answers::kIdCard, "身份证_",
     std::string(answers::kIdCardLines)},
    {"IdCardKeyPureValues", recognizeIdCard, service::kIdCardPath, true, true, answers::kIdCard,
     "身份证_", std::string(answers::kIdCardValues)},
    {"IdCardDemoPureValues", recognizeIdCard, service::kIdCardPath, false, true, answers::kIdCard,
     "身份证_", std::string(answers::kIdCardValues)},
    // Spaces gone from the number, empty values as "空", the card type by name.
    {"BankCardKey", recognizeBankCard, service::kBankCardPath, true, false, answers::kBankCard,
     "银行卡_", std::string(answers::kBankCardLines)},
    {"BankCardDemo", recognizeBankCard, service::kBankCardPath, false, false, answers::kBankCard,
     "银行卡_", std::string(answers::kBankCardLines)},
    {"BankCardKeyPureValues", recognizeBankCard, service::kBankCardPath, true, true,
     answers::kBankCard, "银行卡_", std::string(answers::kBankCardValues)},
    {"BankCardDemoPureValues", recognizeBankCard, service::kBankCardPath, false, true,
     answers::kBankCard, "银行卡_", std::string(answers::kBankCardValues)},
    // "纯属性" has no effect on the other kinds.
    {"HandwritingKey", recognizeHandwriting, service::kHandwritingPath, true, false,
     answers::kHandwriting, "手写文字_", std::string(answers::kHandwritingLines)},
    {"HandwritingDemoPureValues", recognizeHandwriting, service::kHandwritingPath, false, true,
     answers::kHandwriting, "手写文字_", std::string(answers::kHandwritingLines)},
    {"OfficeDocumentDemo", recognizeOfficeDocument, "", false, false, answers::kOfficeDocument,
     "办公文档_", std::string(answers::kOfficeDocumentLines)},
    {"OfficeDocumentDemoPureValues", recognizeOfficeDocument, "", false, true,
     answers::kOfficeDocument, "办公文档_", std::string(answers::kOfficeDocumentLines)},
    {"BusinessLicenceKey", recognizeBusinessLicence, service::kBusinessLicensePath, true, false,
     answers::kBusinessLicence, "营业执照_", kLicenceLines},
    {"BusinessLicenceDemo", recognizeBusinessLicence, service::kBusinessLicensePath, false, false,
     answers::kBusinessLicence, "营业执照_", kLicenceLines},
    {"BusinessLicenceKeyPureValues", recognizeBusinessLicence, service::kBusinessLicensePath, true,
     true, answers::kBusinessLicence, "营业执照_", kLicenceLines},
};

class SpecialLines : public SpecialOutput, public ::testing::WithParamInterface<LinesCase> {};

// Timestamp off keeps the file name fixed: prefix, image name, symbol and ".txt", so IdCardKey
// saves "身份证_a.png：.txt". The output frames the lines with the file line and one trailing "\r\n",
// while resultText and the file hold the bare lines.
TEST_P(SpecialLines, PrintAndSaveEachEntry) {
    const LinesCase& c = GetParam();
    ui_.setChecked(control::kSaveResultBox, true);
    ui_.setChecked(control::kTimestampBox, false);
    ui_.setChecked(control::kPureValuesBox, c.pureValues);

    const std::string path = recognize(c.recognize, c.apiPath, c.keyMode, c.answer);

    EXPECT_EQ(ui_.output, std::string(kFileLine) + path + "\r\n" + c.lines + "\r\n");
    EXPECT_EQ(state_.resultText, c.lines);
    EXPECT_EQ(resultFileNames(), std::vector<std::string>{std::string(c.prefix) + "a.png：.txt"});
    EXPECT_EQ(gbkFile(resultFolder() / pathFromUtf8(std::string(c.prefix) + "a.png：.txt")),
              c.lines);
    EXPECT_TRUE(ui_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(KindMode, SpecialLines, ::testing::ValuesIn(kLinesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With separators off, both the file line and the closing blank line are dropped, so the output is
// exactly the entry lines.
TEST_F(SpecialOutput, WithoutSeparatorsOnlyTheEntryLinesArePrinted) {
    ui_.setChecked(control::kSeparatorBox, false);
    recognize(recognizeHandwriting, service::kHandwritingPath, true, answers::kHandwriting);
    EXPECT_EQ(ui_.output, answers::kHandwritingLines);
    // Saving off: nothing collected, no file.
    EXPECT_EQ(state_.resultText, "");
    EXPECT_TRUE(resultFileNames().empty());
}

// A bank card type value as it appears in the JSON answer, and the text printed after "银行卡类型：".
struct CardTypeCase {
    const char* name;
    std::string_view type;  // as JSON
    std::string_view printed;
};

void PrintTo(const CardTypeCase& c, std::ostream* os) {
    *os << c.name;
}

class BankCardType : public SpecialOutput, public ::testing::WithParamInterface<CardTypeCase> {};

// The answer has only the type member, so exactly one line is printed; the expected path is built
// from runDirectory_ because writeImage placed "a.png" there.
TEST_P(BankCardType, PrintsByName) {
    recognize(recognizeBankCard, service::kBankCardPath, true,
              R"({"log_id":1,"result":{"bank_card_type":)" + std::string(GetParam().type) + "}}");
    EXPECT_EQ(ui_.output, std::string(kFileLine) + (runDirectory_ / "a.png").string() +
                              "\r\n银行卡类型：" + std::string(GetParam().printed) + "\r\n\r\n");
}

// Codes 0 to 4 map to names and any other number prints as it came; the string "2" maps like the
// number 2, so the code is matched by its text and not by its JSON type.
INSTANTIATE_TEST_SUITE_P(
    Codes, BankCardType,
    ::testing::Values(CardTypeCase{"Unknown", "0", "不能识别"},
                      CardTypeCase{"Debit", "1", "借记卡"},
                      CardTypeCase{"Credit", "2", "贷记卡（原信用卡大部分为贷记卡）"},
                      CardTypeCase{"SemiCredit", "3", "准贷记卡"},
                      CardTypeCase{"Prepaid", "4", "预付费卡"},
                      // Codes the list does not know print as they came.
                      CardTypeCase{"NewCode", "5", "5"}, CardTypeCase{"TwoDigits", "12", "12"},
                      CardTypeCase{"Text", "\"2\"", "贷记卡（原信用卡大部分为贷记卡）"}),
    [](const auto& info) { return std::string(info.param.name); });

// One kind, mode and image source for the echo, with the answer text the echo is expected to show.
struct EchoCase {
    const char* name;
    SpecialRecognition recognize;
    std::string_view apiPath;
    bool keyMode;
    bool webSource;
    std::string_view answer;
    std::string expectedAnswer;  // as the echo shows it
};

void PrintTo(const EchoCase& c, std::ostream* os) {
    *os << c.name;
}

// Key-mode rows echo the answer as sent. The bank card row echoes the rewritten answer inside the
// demo wrapper, so the rewrite takes place before the echo is shown.
const EchoCase kEchoCases[] = {
    {"IdCardKeyLocal", recognizeIdCard, service::kIdCardPath, true, false, answers::kIdCard,
     std::string(answers::kIdCard)},
    // The bank card's echo shows the rewritten answer.
    {"BankCardDemoWeb", recognizeBankCard, service::kBankCardPath, false, true, answers::kBankCard,
     answers::demoWrapped(answers::kBankCardRewritten)},
    {"BusinessLicenceKeyWeb", recognizeBusinessLicence, service::kBusinessLicensePath, true, true,
     answers::kBusinessLicence, std::string(answers::kBusinessLicence)},
};

class SpecialEcho : public SpecialOutput, public ::testing::WithParamInterface<EchoCase> {};

// The echo joins four parts with "\r\n": the answer after "返回识别结果为：", "网络" or "本地" for the source,
// the image as given, and "key" or "演示" for the mode. It is shown with style 0 and no caption,
// unlike the error reports below.
TEST_P(SpecialEcho, ShowsAnswerSourceImageAndModeThenPrints) {
    const EchoCase& c = GetParam();
    ui_.setChecked(control::kEchoBox, true);
    state_.accessToken = answers::kTokenValue;
    if (c.keyMode) {
        service_.server.answer(std::string(c.apiPath), 200, std::string(c.answer));
    } else {
        service_.server.answer(std::string(service::kDemoPath), 200,
                               answers::demoWrapped(c.answer));
    }
    const std::string image = c.webSource ? std::string("http://img.example.com/cards/front.jpg")
                                          : writeImage("card.jpg", "x");

    c.recognize(context_, c.webSource ? kSourceWeb : kSourceLocal, image,
                c.keyMode ? kModeKey : kModeDemo);

    // Asserted rather than expected, so that messages[0] is never read when nothing was shown.
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "返回识别结果为：" + c.expectedAnswer + "\r\n" +
                                        std::string(c.webSource ? "网络" : "本地") + "\r\n" +
                                        image + "\r\n" + (c.keyMode ? "key" : "演示"));
    EXPECT_EQ(ui_.messages[0].style, 0);
    EXPECT_EQ(ui_.messages[0].caption, "");
    // The lines follow once the box is closed.
    EXPECT_TRUE(ui_.output.starts_with(std::string(kFileLine) + image + "\r\n")) << ui_.output;
    // File line plus "\r\n" plus the closing "\r\n" adds up to kFileLine.size() + image.size() + 4
    // bytes; anything longer means at least one entry line was printed between them.
    EXPECT_GT(ui_.output.size(), kFileLine.size() + image.size() + 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialEcho, ::testing::ValuesIn(kEchoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An answer for the ID card or the bank card, and the error text it should raise, if any.
struct ImageStateCase {
    const char* name;
    bool bankCard;
    std::string answer;
    std::string message;  // empty: none
};

void PrintTo(const ImageStateCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds an answer with no entries around the given members; for example "image_status":"blurred"
// gives {"log_id":1,"direction":0,"image_status":"blurred","words_result_num":0}.
std::string stateAnswer(std::string_view members) {
    return R"({"log_id":1,"direction":0,)" + std::string(members) + R"(,"words_result_num":0})";
}

// Traced from the rows: for the ID card, risk_type "non_idcard" wins over image_status "blurred";
// for the bank card, image_status "blurred" is reported rather than risk "over_dark"; and
// idcard_number_type -1 reports all fields empty for either card.
const ImageStateCase kImageStateCases[] = {
    {"IdCardNotACard", false, std::string(answers::kIdCardMissing), "上传的图片中不包含身份证"},
    // Both words: the first in the order decides.
    {"IdCardBlurredAndNotACard", false,
     stateAnswer(R"("image_status":"blurred","risk_type":"non_idcard")"),
     "上传的图片中不包含身份证"},
    {"IdCardBlurred", false, stateAnswer(R"("image_status":"blurred")"), "身份证模糊"},
    {"IdCardOtherCard", false, stateAnswer(R"("image_status":"other_type_card")"), "其他类型证照"},
    {"IdCardOverExposed", false, stateAnswer(R"("image_status":"over_exposure")"),
     "身份证关键字段反光或过曝"},
    {"IdCardTooDark", false, stateAnswer(R"("image_status":"over_dark")"),
     "身份证欠曝（亮度过低）"},
    {"IdCardAllFieldsEmpty", false,
     stateAnswer(R"("image_status":"normal","idcard_number_type":-1)"),
     "身份证正面所有字段全为空，您选择的可能不是身份证照片"},
    {"IdCardUnknown", false, stateAnswer(R"("image_status":"unknown")"),
     "未知状态\r\n返回的内容为:" + stateAnswer(R"("image_status":"unknown")")},
    // No state named: nothing said, nothing printed.
    {"IdCardNoState", false, stateAnswer(R"("image_status":"normal")"), ""},
    {"BankCardNotACard", true, stateAnswer(R"("image_status":"non_idcard")"),
     "上传的图片中不包含银行卡信息"},
    {"BankCardBlurredAndOverDark", true,
     stateAnswer(R"("risk":"over_dark","image_status":"blurred")"), "银行卡模糊"},
    {"BankCardOverExposed", true, stateAnswer(R"("image_status":"over_exposure")"),
     "银行卡关键字段反光或过曝"},
    {"BankCardAllFieldsEmpty", true, stateAnswer(R"("idcard_number_type":-1)"),
     "银行卡正面所有字段全为空，您选择的可能不是银行卡照片"},
};

class CardImageState : public SpecialOutput,
                       public ::testing::WithParamInterface<ImageStateCase> {};

// Both modes run against the same answer. Only messages are cleared between passes, so the second
// pass also checks that neither pass printed or saved anything.
TEST_P(CardImageState, IsReportedInsteadOfLines) {
    const ImageStateCase& c = GetParam();
    ui_.setChecked(control::kSaveResultBox, true);
    for (const bool keyMode : {true, false}) {
        SCOPED_TRACE(keyMode ? "key mode" : "demo mode");
        ui_.messages.clear();
        if (c.bankCard) {
            recognize(recognizeBankCard, service::kBankCardPath, keyMode, c.answer);
        } else {
            recognize(recognizeIdCard, service::kIdCardPath, keyMode, c.answer);
        }

        if (c.message.empty()) {
            EXPECT_TRUE(ui_.messages.empty());
        } else {
            ASSERT_EQ(ui_.messages.size(), 1u);
            // The unknown state shows the answer as the demo page wrapped it.
            const std::string expected =
                keyMode || !c.message.starts_with("未知状态")
                    ? c.message
                    : "未知状态\r\n返回的内容为:" + answers::demoWrapped(c.answer);
            EXPECT_EQ(ui_.messages[0].text, expected);
            // Style 16 with the caption "错误!" marks these as error reports, unlike the echo, which
            // uses style 0 and no caption.
            EXPECT_EQ(ui_.messages[0].style, 16);
            EXPECT_EQ(ui_.messages[0].caption, "错误!");
        }
        // Nothing printed, not even the separator lines, and nothing saved.
        EXPECT_EQ(ui_.output, "");
        EXPECT_TRUE(resultFileNames().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(States, CardImageState, ::testing::ValuesIn(kImageStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SilentCase {
    const char* name;
    SpecialRecognition recognize;
    std::string_view apiPath;
    bool keyMode;
    std::string_view answer;
};

void PrintTo(const SilentCase& c, std::ostream* os) {
    *os << c.name;
}

class ZeroEntriesMarker : public SpecialOutput, public ::testing::WithParamInterface<SilentCase> {};

// The other kinds end without a word on an answer that announces no entries.
TEST_P(ZeroEntriesMarker, LeavesNoTrace) {
    // Separators and saving are both on, so an empty output shows that even the file line was
    // withheld.
    const SilentCase& c = GetParam();
    ui_.setChecked(control::kSaveResultBox, true);
    ui_.setChecked(control::kSeparatorBox, true);

    recognize(c.recognize, c.apiPath, c.keyMode, c.answer);

    EXPECT_EQ(ui_.output, "");
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_TRUE(resultFileNames().empty());
    // A single request means that a zero count ends the recognition without a retry and without a
    // token request.
    EXPECT_EQ(service_.server.requestCount(), 1u);
}

// Line-based kinds (handwriting) carry their entries as an array and field-based kinds (licence)
// as an object, so each zero answer keeps the shape its kind expects.
constexpr std::string_view kNoLines = R"({"log_id":1,"words_result_num":0,"words_result":[]})";
constexpr std::string_view kNoFields = R"({"log_id":1,"words_result_num":0,"words_result":{}})";

INSTANTIATE_TEST_SUITE_P(
    Kinds, ZeroEntriesMarker,
    ::testing::Values(SilentCase{"HandwritingKey", recognizeHandwriting, service::kHandwritingPath,
                                 true, kNoLines},
                      SilentCase{"HandwritingDemo", recognizeHandwriting, service::kHandwritingPath,
                                 false, kNoLines},
                      SilentCase{
                          "OfficeDocumentDemo", recognizeOfficeDocument, "", false,
                          R"({"log_id":1,"results_num":0,"results":[],"words_result_num":0})"},
                      SilentCase{"BusinessLicenceKey", recognizeBusinessLicence,
                                 service::kBusinessLicensePath, true, kNoFields},
                      SilentCase{"BusinessLicenceDemo", recognizeBusinessLicence,
                                 service::kBusinessLicensePath, false, kNoFields}),
    [](const auto& info) { return std::string(info.param.name); });

// One kind and mode, and whether its empty answer prints the empty-result line.
struct EmptyCase {
    const char* name;
    SpecialRecognition recognize;
    std::string_view apiPath;
    bool keyMode;
    bool reportsEmpty;  // else the separator lines frame no entries
};

void PrintTo(const EmptyCase& c, std::ostream* os) {
    *os << c.name;
}

class NoEntries : public SpecialOutput, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(NoEntries, GiveTheKindsEmptyResult) {
    const EmptyCase& c = GetParam();
    ui_.setChecked(control::kSaveResultBox, true);

    // The answer has no entries member at all, unlike the zero-count answers above, and here it
    // does produce output.
    const std::string path = recognize(c.recognize, c.apiPath, c.keyMode, R"({"log_id":1})");

    const std::string fileLine = std::string(kFileLine) + path + "\r\n";
    EXPECT_EQ(ui_.output, fileLine + (c.reportsEmpty ? std::string(kEmptyResultLine) : "\r\n"));
    EXPECT_TRUE(resultFileNames().empty());
    EXPECT_TRUE(ui_.messages.empty());
}

// Key-mode ID card, bank card and handwriting print the file line and a blank line; every demo row
// and the key-mode licence print kEmptyResultLine instead.
INSTANTIATE_TEST_SUITE_P(
    KindMode, NoEntries,
    ::testing::Values(
        EmptyCase{"IdCardKey", recognizeIdCard, service::kIdCardPath, true, false},
        EmptyCase{"IdCardDemo", recognizeIdCard, service::kIdCardPath, false, true},
        EmptyCase{"BankCardKey", recognizeBankCard, service::kBankCardPath, true, false},
        EmptyCase{"BankCardDemo", recognizeBankCard, service::kBankCardPath, false, true},
        EmptyCase{"HandwritingKey", recognizeHandwriting, service::kHandwritingPath, true, false},
        EmptyCase{"HandwritingDemo", recognizeHandwriting, service::kHandwritingPath, false, true},
        EmptyCase{"OfficeDocumentDemo", recognizeOfficeDocument, "", false, true},
        EmptyCase{"BusinessLicenceKey", recognizeBusinessLicence, service::kBusinessLicensePath,
                  true, true},
        EmptyCase{"BusinessLicenceDemo", recognizeBusinessLicence, service::kBusinessLicensePath,
                  false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpecialOutput, TheLicenceSeparatesNameAndValueWithTheFileNameSymbol) {
    ui_.setChecked(control::kTimestampBox, false);
    ui_.setChecked(control::kSaveResultBox, true);
    ui_.setChecked(control::kSeparatorBox, false);

    // The symbol the user entered.
    state_.resultFileSymbol = "----";
    // The first call prints name and value joined by "----".
    recognize(recognizeBusinessLicence, service::kBusinessLicensePath, true,
              answers::kBusinessLicence);
    EXPECT_EQ(ui_.output, answers::businessLicenceLines("----"));

    // The symbol box unchecked: the lines still carry the symbol, which the save then forgets.
    ui_.output.clear();
    ui_.setChecked(control::kSymbolBox, false);
    recognize(recognizeBusinessLicence, service::kBusinessLicensePath, true,
              answers::kBusinessLicence);
    // The second call builds its lines while the symbol is still "----", and only its save clears
    // state_.resultFileSymbol.
    EXPECT_EQ(ui_.output, answers::businessLicenceLines("----"));
    EXPECT_EQ(state_.resultFileSymbol, "");

    // From then on name and value follow each other directly.
    ui_.output.clear();
    // This call runs in demo mode on the state the earlier calls left, so the empty symbol carries
    // over across modes.
    recognize(recognizeBusinessLicence, service::kBusinessLicensePath, false,
              answers::kBusinessLicence);
    EXPECT_EQ(ui_.output, answers::businessLicenceLines(""));
    // With the symbol empty, the file name has nothing between the image name and ".txt".
    EXPECT_EQ(gbkFile(resultFolder() / pathFromUtf8("营业执照_a.png.txt")),
              answers::businessLicenceLines(""));
}

// Field names are used as literal keys: a dot or brackets are not read as a path, an empty name
// prints only "：", and the nested "住址" object has no "words" member of its own, so its value is
// empty.
TEST_F(SpecialOutput, FieldNamesWithADotBracketsOrNothingPrintTheirOwnValues) {
    ui_.setChecked(control::kSeparatorBox, false);
    recognize(recognizeIdCard, service::kIdCardPath, true,
              R"({"words_result_num":4,"words_result":{"住址.省":{"words":"北京"},)"
              R"("号码[0]":{"words":"1"},"":{"words":"空名"},"住址":{"省":{"words":"错"}}}})");
    EXPECT_EQ(ui_.output, "住址.省：北京\r\n号码[0]：1\r\n：空名\r\n住址：\r\n");

    ui_.output.clear();
    // The answer is a single object with no count; its two members print in the order they came.
    recognize(recognizeBankCard, service::kBankCardPath, true,
              R"({"result":{"卡号.主":"6222","":"无名"}})");
    // The bank card writes "空" for every empty text of its answer, a name among them.
    EXPECT_EQ(ui_.output, "卡号.主：6222\r\n空：无名\r\n");
}

// Incremental saving keeps adding the general result to resultText. The card recognition then
// replaces resultText, and its file holds only the card lines, not the general lines before them.
TEST_F(SpecialOutput, ACardFileHoldsOnlyItsOwnLinesAfterAnIncrementalGeneralOne) {
    ui_.setChecked(control::kTimestampBox, false);
    ui_.setChecked(control::kSaveResultBox, true);
    ui_.setChecked(control::kIncrementalSaveBox, true);

    recognizeGeneralFile(context_, writeImage("page.png", "x"));
    ASSERT_EQ(state_.resultText, answers::kGeneralLines);
    recognize(recognizeIdCard, service::kIdCardPath, true, answers::kIdCard, "card.png");

    EXPECT_EQ(gbkFile(resultFolder() / pathFromUtf8("身份证_card.png：.txt")),
              answers::kIdCardLines);
    EXPECT_EQ(state_.resultText, answers::kIdCardLines);
}

// The prefix of the last kind stays: with the box unchecked, the ID card file for b.png is still
// named with the handwriting prefix.
TEST_F(SpecialOutput, TheKindPrefixStaysWhenTheTypeBoxIsUnchecked) {
    ui_.setChecked(control::kTimestampBox, false);
    ui_.setChecked(control::kSaveResultBox, true);
    recognize(recognizeHandwriting, service::kHandwritingPath, true, answers::kHandwriting);
    ui_.setChecked(control::kKindPrefixBox, false);
    recognize(recognizeIdCard, service::kIdCardPath, true, answers::kIdCard, "b.png");

    EXPECT_EQ(resultFileNames(),
              (std::vector<std::string>{"手写文字_a.png：.txt", "手写文字_b.png：.txt"}));
}

// A kind with its API path, and whether a rejected token makes it fetch a new one.
struct RejectionCase {
    const char* name;
    SpecialRecognition recognize;
    std::string_view apiPath;
    bool renews;
};

void PrintTo(const RejectionCase& c, std::ostream* os) {
    *os << c.name;
}

class TokenRejectedByKind : public SpecialOutput,
                            public ::testing::WithParamInterface<RejectionCase> {};

// The token stored in the settings is left for the fixture to replace in state_. A rejected-token
// answer shows a style 16 message and clears the token in both state_ and the settings. Only the
// licence then sends a GET for a new token, using the keys given to useKeyMode, and stores
// kTokenValue along with a second message.
TEST_P(TokenRejectedByKind, IsForgottenAndOnlyTheLicenceFetchesANewOne) {
    const RejectionCase& c = GetParam();
    useKeyMode("AK2", "SK2");
    ui_.setChecked(control::kSaveResultBox, true);
    settings_.writeSetting("参数", "access_token", "24.old");

    recognize(c.recognize, c.apiPath, true, answers::kTokenInvalid);

    const std::vector<RecordedRequest> tokenRequests = service_.requestsTo(service::kTokenPath);
    std::vector<std::string> expectedMessages{"Access token失效,请重新登录"};
    if (c.renews) {
        ASSERT_EQ(tokenRequests.size(), 1u);
        EXPECT_EQ(tokenRequests[0].method, "GET");
        EXPECT_NE(tokenRequests[0].target.find("&client_id=AK2&client_secret=SK2&"),
                  std::string::npos);
        expectedMessages.push_back("获取Access token成功~");
    } else {
        EXPECT_TRUE(tokenRequests.empty());
    }
    EXPECT_EQ(ui_.messageTexts(), expectedMessages);
    EXPECT_EQ(ui_.messages[0].style, 16);
    const std::string_view expectedToken = c.renews ? answers::kTokenValue : "";
    EXPECT_EQ(state_.accessToken, expectedToken);
    EXPECT_EQ(settings_.readSetting("参数", "access_token"), expectedToken);
    // The image is not sent again, and nothing is printed or saved.
    EXPECT_EQ(service_.requestsTo(c.apiPath).size(), 1u);
    EXPECT_EQ(ui_.output, "");
    EXPECT_TRUE(resultFileNames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TokenRejectedByKind,
    ::testing::Values(RejectionCase{"IdCard", recognizeIdCard, service::kIdCardPath, false},
                      RejectionCase{"BankCard", recognizeBankCard, service::kBankCardPath, false},
                      RejectionCase{"Handwriting", recognizeHandwriting, service::kHandwritingPath,
                                    false},
                      RejectionCase{"BusinessLicence", recognizeBusinessLicence,
                                    service::kBusinessLicensePath, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The token request is answered with a failure, so the renewal runs but has no token to store.
TEST_F(SpecialOutput, ALicenceRenewalThatFailsStoresTheEmptyTokenWithoutAMessage) {
    useKeyMode("wrong", "keys");
    service_.server.answer(std::string(service::kTokenPath), 200,
                           std::string(answers::kTokenFailure));
    settings_.writeSetting("参数", "access_token", "24.old");

    recognize(recognizeBusinessLicence, service::kBusinessLicensePath, true,
              answers::kTokenInvalid);

    EXPECT_EQ(service_.requestsTo(service::kTokenPath).size(), 1u);
    EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>{"Access token失效,请重新登录"});
    EXPECT_EQ(state_.accessToken, "");
    // The "<missing>" default tells an absent key apart from an empty one: the setting is written,
    // and written empty.
    EXPECT_EQ(settings_.readSetting("参数", "access_token", "<missing>"), "");
}

}  // namespace
}  // namespace lumora::test
