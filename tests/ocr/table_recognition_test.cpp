// Table recognition: the key-mode pre-check, what a submission sends and which request id it
// keeps, and how each state of a fetched request is told to the user.

#include "ocr/table_recognition.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ocr/control_names.h"
#include "ocr/result_output.h"
#include "ocr/service.h"
#include "ocr/special_recognition.h"
#include "support/sent_images.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

// The submission answer as the service sends it: the request id sits in the first element of a
// "result" array, with no space after the colon, which is the only form the submission accepts
// (see the space test below).
constexpr std::string_view kSubmitted =
    R"({"result":[{"request_id":"19571077_1723131"}],"log_id":1588233075019384})";
// The id that must be lifted out of kSubmitted and kept in the state; kFinished and fetchAnswer
// repeat it, so their answers match the kept request.
constexpr std::string_view kRequestId = "19571077_1723131";
// A finished fetch answer with a download address in result_data and percent 100, used to reach
// the clipboard-and-question path.
constexpr std::string_view kFinished =
    R"({"result":{"result_data":"https://example.invalid/t.xls","ret_msg":"已完成",)"
    R"("request_id":"19571077_1723131","percent":100,"ret_code":3},"log_id":1})";
// Must equal the result_data value in kFinished, because the clipboard and the opened address are
// compared with it.
constexpr std::string_view kDownloadAddress = "https://example.invalid/t.xls";
// Compared whole against the shown question, so any change to its wording must be made here as
// well.
constexpr std::string_view kDownloadQuestion =
    "下载地址已复制到剪贴板，是否立即用默认浏览器打开下载地址？";

// Splices the state word, the percent and an optional address into fixed JSON text with nothing
// escaped, so arguments must hold no double quotes; for example, a state word with 35 and no
// address gives "result_data":"" and "percent":35, with the fixed request id and ret_code 3.
std::string fetchAnswer(std::string_view state, int percent, std::string_view address = "") {
    return R"({"result":{"result_data":")" + std::string(address) + R"(","ret_msg":")" +
           std::string(state) + R"(","request_id":"19571077_1723131","percent":)" +
           std::to_string(percent) + R"(,"ret_code":3},"log_id":1})";
}

// Every test starts in key mode with a valid token, so the demo and missing-key tests must undo
// that themselves.
class TableRecognition : public RecognitionTest {
  protected:
    TableRecognition() {
        useKeyMode();
        state_.accessToken = answers::kTokenValue;
    }
    void answerSubmission(std::string_view answer) {
        service_.server.answer(std::string(service::kTableRequestPath), 200, std::string(answer));
    }
    void answerFetch(std::string_view answer) {
        service_.server.answer(std::string(service::kTableResultPath), 200, std::string(answer));
    }
};

// The key box the fixture checked is cleared and the demo box checked, so the pre-check sees demo
// mode and refuses with an error-styled message.
TEST_F(TableRecognition, DemoModeIsRefusedAndNothingIsSent) {
    ui_.setChecked(control::kKeyModeBox, false);
    ui_.setChecked(control::kDemoModeBox, true);
    EXPECT_FALSE(checkTableKeys(context_));
    EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>{"表格识别只能用key模式，没有演示模式!"});
    EXPECT_EQ(ui_.messages[0].style, message_style::kError);
}

TEST_F(TableRecognition, AMissingSecretKeyIsRefused) {
    // One key given and the other empty is not enough for the pre-check.
    useKeyMode("AK1", "");
    EXPECT_FALSE(checkTableKeys(context_));
    EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>{"表格识别请输入完整的自己的双key！"});
}

TEST_F(TableRecognition, BothKeysInKeyModePass) {
    EXPECT_TRUE(checkTableKeys(context_));
    EXPECT_TRUE(ui_.messages.empty());
}

// A file name with a space and non-ASCII characters still reads; the body is the plain base64
// after "image=", percent-encoded, then the fixed is_sync=false and request_type=excel options,
// and false tells expectFormPost that no download came first.
TEST_F(TableRecognition, ALocalFileIsSentAsBase64AndTheRequestIdKept) {
    answerSubmission(kSubmitted);
    submitTableRequest(context_, kSourceLocal, writeImage("表 1.png", kOneByteImage), kModeKey);
    expectFormPost(service_, false, "/rest/2.0/solution/v1/form_ocr/request?access_token={token}",
                   "image=%2Fw%3D%3D&is_sync=false&request_type=excel", state_.requestBody);
    EXPECT_EQ(state_.tableRequestId, kRequestId);
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(TableRecognition, AWebImageIsDownloadedAndSentAsBase64) {
    answerSubmission(kSubmitted);
    service_.server.answer(std::string(kWebImagePath), 200, std::string(kServedImage));
    submitTableRequest(context_, kSourceWeb, service_.url(kWebImagePath), kModeKey);
    expectFormPost(service_, true, "/rest/2.0/solution/v1/form_ocr/request?access_token={token}",
                   "image=iVBORw%3D%3D&is_sync=false&request_type=excel", state_.requestBody);
    EXPECT_EQ(state_.tableRequestId, kRequestId);
}

// With the echo box checked, the raw answer is shown with its double quotes turned into
// apostrophes, then the source word, the image path and the mode, each after CRLF.
TEST_F(TableRecognition, TheEchoShowsTheAnswerWithApostrophes) {
    ui_.setChecked(control::kEchoBox, true);
    answerSubmission(R"({"result":[{"request_id":"7_1"}]})");
    const std::string image = writeImage("t.png", kOneByteImage);
    submitTableRequest(context_, kSourceLocal, image, kModeKey);
    EXPECT_EQ(
        ui_.messageTexts(),
        std::vector<std::string>{"返回识别结果为：{'result':[{'request_id':'7_1'}]}\r\n本地\r\n" +
                                 image + "\r\nkey"});
}

// One space after the colon is enough for no id to be found; the kept id is overwritten with an
// empty one, not left as "earlier", so the next fetch stops with an error caption and sends
// nothing.
TEST_F(TableRecognition, ASpaceAfterTheColonLeavesNoRequestId) {
    state_.tableRequestId = "earlier";
    answerSubmission(R"({"result":[{"request_id": "19571077_1723131"}],"log_id":1})");
    submitTableRequest(context_, kSourceLocal, writeImage("t.png", kOneByteImage), kModeKey);
    EXPECT_EQ(state_.tableRequestId, "");
    fetchTableResult(context_);
    EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>{"未找到请求id，请重新提交或重试"});
    EXPECT_EQ(ui_.messages[0].caption, "错误!");
    EXPECT_EQ(service_.requestsTo(service::kTableResultPath).size(), 0u);
}

// An invalid-token answer clears the stored token, shows the login message and keeps no request
// id.
TEST_F(TableRecognition, ARejectedTokenIsForgotten) {
    answerSubmission(answers::kTokenInvalid);
    submitTableRequest(context_, kSourceLocal, writeImage("t.png", kOneByteImage), kModeKey);
    EXPECT_EQ(state_.accessToken, "");
    EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>{"Access token失效,请重新登录"});
    EXPECT_EQ(state_.tableRequestId, "");
}

// With no id kept, fetching sends no request at all and shows an error-styled message.
TEST_F(TableRecognition, FetchBeforeAnySubmissionAsksForOne) {
    fetchTableResult(context_);
    EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>{"未找到请求id，请重新提交或重试"});
    EXPECT_EQ(ui_.messages[0].style, message_style::kError);
    EXPECT_EQ(service_.server.requestCount(), 0u);
}

// One fetched state: the answer, and the single information message expected, or none when message
// is empty.
struct StateCase {
    const char* name;
    std::string answer;
    std::string message;  // empty: none
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class TableState : public TableRecognition, public ::testing::WithParamInterface<StateCase> {};

// No case here opens the browser, and result_type goes out empty because the download radio is
// left unchecked; FinishedTable checks it and gets excel.
TEST_P(TableState, IsToldWithItsProgress) {
    state_.tableRequestId = kRequestId;
    answerFetch(GetParam().answer);
    fetchTableResult(context_);
    if (GetParam().message.empty()) {
        EXPECT_TRUE(ui_.messages.empty());
    } else {
        EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>{GetParam().message});
        EXPECT_EQ(ui_.messages[0].style, message_style::kInformation);
    }
    EXPECT_TRUE(ui_.openedUrls.empty());
    EXPECT_EQ(service_.requestsTo(service::kTableResultPath).at(0).body,
              "request_id=19571077_1723131&result_type=");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TableState,
    ::testing::Values(
        StateCase{"NotStarted", fetchAnswer("未开始", 0),
                  "当前请求ID：19571077_1723131 未开始，请稍等几秒后重试"},
        // The first state word found wins, in the order not started, running, finished.
        StateCase{"NotStartedBeforeFinished", fetchAnswer("未开始 已完成", 0, kDownloadAddress),
                  "当前请求ID：19571077_1723131 未开始，请稍等几秒后重试"},
        StateCase{"RunningAt35", fetchAnswer("进行中", 35),
                  "当前请求ID：19571077_1723131 进行中，当前进度：35%"},
        StateCase{"FinishedWithoutAddress", fetchAnswer("已完成", 100), ""},
        StateCase{"ErrorAnswer", R"({"error_code":282000,"error_msg":"internal error"})", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is the user's answer to the download question: true for yes.
class FinishedTable : public TableRecognition, public ::testing::WithParamInterface<bool> {};

// The address goes to the clipboard before the question, whatever the answer; only yes opens it in
// the browser.
TEST_P(FinishedTable, PutsTheAddressOnTheClipboardAndOpensItOnYesOnly) {
    const bool yes = GetParam();
    ui_.setChecked(control::kTableDownloadRadio, true);
    state_.tableRequestId = kRequestId;
    answerFetch(kFinished);
    ui_.answers = {yes ? kMessageYes : kMessageNo};
    fetchTableResult(context_);
    EXPECT_EQ(ui_.clipboard, kDownloadAddress);
    EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>{std::string(kDownloadQuestion)});
    EXPECT_EQ(ui_.messages[0].style, message_style::kYesNo);
    EXPECT_EQ(ui_.openedUrls, yes ? std::vector<std::string>{std::string(kDownloadAddress)}
                                  : std::vector<std::string>{});
    EXPECT_EQ(service_.requestsTo(service::kTableResultPath).at(0).body,
              "request_id=19571077_1723131&result_type=excel");
}

INSTANTIATE_TEST_SUITE_P(Answer, FinishedTable, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

// A finished answer whose address has a file scheme is still copied to the clipboard, but
// isWebAddress rejects it, so no question is asked even with yes queued, and nothing is opened.
TEST_F(TableRecognition, AnAddressThatIsNoWebAddressIsNeverOfferedToTheBrowser) {
    state_.tableRequestId = kRequestId;
    answerFetch(fetchAnswer("已完成", 100, "file:///etc/passwd"));
    ui_.answers = {kMessageYes};
    fetchTableResult(context_);
    EXPECT_EQ(ui_.clipboard, "file:///etc/passwd");
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_TRUE(ui_.openedUrls.empty());
}

// The fetch echo shows the answer with apostrophes, the kept id, the output type (empty, as no
// radio is checked) and the percent.
TEST_F(TableRecognition, TheFetchEchoShowsIdTypeAndProgress) {
    ui_.setChecked(control::kEchoBox, true);
    state_.tableRequestId = "9_9";
    answerFetch(R"({"result":{"ret_msg":"x","percent":12}})");
    fetchTableResult(context_);
    EXPECT_EQ(ui_.messageTexts(),
              std::vector<std::string>{"返回识别结果为：{'result':{'ret_msg':'x','percent':12}}"
                                       "\r\n9_9\r\n输出类型：\r\n完成进度：12"});
}

struct AddressCase {
    const char* name;
    std::string_view url;
    bool web;
};

// isWebAddress is checked on its own, without the fixture: only http and https count, in any
// letter case, while other schemes, an address without a scheme and an empty string all fail.
class WebAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddress, OnlyHttpAndHttpsCount) {
    EXPECT_EQ(isWebAddress(GetParam().url), GetParam().web);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, WebAddress,
    ::testing::Values(AddressCase{"Https", "https://example.invalid/t.xls", true},
                      AddressCase{"HttpCapitals", "HTTP://example.invalid/t.xls", true},
                      AddressCase{"File", "file:///etc/passwd", false},
                      AddressCase{"Javascript", "javascript:alert(1)", false},
                      AddressCase{"NoScheme", "example.invalid/t.xls", false},
                      AddressCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::test
