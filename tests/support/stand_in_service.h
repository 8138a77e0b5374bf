#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/http_client.h"
#include "ocr/recognition_context.h"
#include "ocr/recognition_state.h"
#include "settings/settings_file.h"
#include "support/recording_server.h"
#include "support/recording_ui.h"

namespace lumora::test {

// Answers as the OCR service and its demo page give them.
namespace answers {

inline constexpr std::string_view kTokenValue = "24.abc.2592000.1485516651.282335-8574074";
inline constexpr std::string_view kToken =
    R"({"refresh_token":"25.x","expires_in":2592000,"scope":"public","session_key":"s",)"
    R"("access_token":"24.abc.2592000.1485516651.282335-8574074","session_secret":"t"})";
inline constexpr std::string_view kTokenFailure =
    R"({"error_description":"unknown client id","error":"invalid_client"})";

inline constexpr std::string_view kGeneral =
    R"({"log_id":1397198040384667648,"direction":0,"words_result_num":2,)"
    R"("words_result":[{"words":" TSINGTAO"},{"words":"青島睥酒"}]})";
// The lines the two items above print.
inline constexpr std::string_view kGeneralLines = " TSINGTAO\r\n青島睥酒\r\n";

inline constexpr std::string_view kDemoGeneral =
    R"({"errno":0,"msg":"success","data":{"log_id":1397198040384667648,"direction":0,)"
    R"("words_result_num":2,"words_result":[{"words":" TSINGTAO"},{"words":"青島睥酒"}]}})";
inline constexpr std::string_view kDemoThrottled =
    R"({"errno":102,"msg":"请求Demo过于频繁","data":""})";

inline constexpr std::string_view kTokenInvalid =
    R"({"error_code":110,"error_msg":"Access token invalid or no longer valid"})";
inline constexpr std::string_view kRateLimited =
    R"({"error_code":18,"error_msg":"Open api qps request limit reached"})";
inline constexpr std::string_view kImageSizeError =
    R"({"error_code":216202,"error_msg":"image size error"})";

// A result of the given items, in the REST shape and in the demo wrapper.
std::string keyResult(const std::vector<std::string>& words);
std::string demoResult(const std::vector<std::string>& words);
// An answer of the REST API inside the demo page's wrapper.
std::string demoWrapped(std::string_view keyAnswer);

// The special kinds, as the REST API answers them; the demo page wraps the same in "data".
inline constexpr std::string_view kIdCard =
    R"({"log_id":1397198040384667648,"direction":0,"image_status":"normal","risk_type":"normal",)"
    R"("idcard_number_type":1,"words_result_num":6,"words_result":{)"
    R"("姓名":{"location":{"left":267,"top":176,"width":152,"height":50},"words":"张三"},)"
    R"("民族":{"location":{"left":492,"top":271,"width":30,"height":37},"words":"汉"},)"
    R"("住址":{"location":{"left":264,"top":459,"width":462,"height":102},)"
    R"("words":"北京市东城区景山前街4号"},)"
    R"("公民身份号码":{"location":{"left":446,"top":676,"width":566,"height":55},)"
    R"("words":"110101199001011234"},)"
    R"("出生":{"location":{"left":264,"top":373,"width":318,"height":38},"words":"19900101"},)"
    R"("性别":{"location":{"left":268,"top":276,"width":28,"height":37},"words":"男"}}})";
// The lines of the card above, with field names.
inline constexpr std::string_view kIdCardLines =
    "姓名：张三\r\n民族：汉\r\n住址：北京市东城区景山前街4号\r\n"
    "公民身份号码：110101199001011234\r\n出生：19900101\r\n性别：男\r\n";
inline constexpr std::string_view kIdCardValues =
    "张三\r\n汉\r\n北京市东城区景山前街4号\r\n110101199001011234\r\n19900101\r\n男\r\n";
// A picture without a card in it.
inline constexpr std::string_view kIdCardMissing =
    R"({"log_id":1,"direction":-1,"image_status":"non_idcard","idcard_number_type":-1,)"
    R"("words_result_num":0,"words_result":{}})";

inline constexpr std::string_view kBankCard =
    R"({"log_id":1,"direction":0,"result":{"bank_card_number":"6214 8300 0000 0000",)"
    R"("valid_date":"05/33","bank_card_type":1,"bank_name":"","holder_name":""}})";
// Spaces gone, the fields under their Chinese names, empty values as "空".
inline constexpr std::string_view kBankCardRewritten =
    R"({"log_id":1,"direction":0,"result":{"银行卡卡号":"6214830000000000",)"
    R"("有效期":"05/33","银行卡类型":1,"银行名":"空","holder_name":"空"}})";
inline constexpr std::string_view kBankCardLines =
    "银行卡卡号：6214830000000000\r\n有效期：05/33\r\n银行卡类型：借记卡\r\n银行名：空\r\n"
    "holder_name：空\r\n";
inline constexpr std::string_view kBankCardValues =
    "6214830000000000\r\n05/33\r\n借记卡\r\n空\r\n空\r\n";

inline constexpr std::string_view kHandwriting =
    R"({"log_id":1,"words_result_num":3,"words_result":[)"
    R"({"location":{"left":40,"top":30,"width":320,"height":44},"words":"今天天气很好"},)"
    R"({"location":{"left":38,"top":90,"width":260,"height":42},"words":"我们去公园"},)"
    R"({"location":{"left":41,"top":150,"width":90,"height":40},"words":"散步"}]})";
inline constexpr std::string_view kHandwritingLines = "今天天气很好\r\n我们去公园\r\n散步\r\n";

// The office document is a demo answer only.
inline constexpr std::string_view kOfficeDocument =
    R"({"log_id":1,"results_num":2,"results":[)"
    R"({"words_type":"print","words":{"word":"第一章 总则",)"
    R"("words_location":{"left":300,"top":80,"width":200,"height":40}}},)"
    R"({"words_type":"print","words":{"word":"第一条 为了规范管理，制定本办法。",)"
    R"("words_location":{"left":80,"top":160,"width":700,"height":36}}}]})";
inline constexpr std::string_view kOfficeDocumentLines =
    "第一章 总则\r\n第一条 为了规范管理，制定本办法。\r\n";

inline constexpr std::string_view kBusinessLicence =
    R"({"log_id":1,"words_result_num":6,"words_result":{)"
    R"("单位名称":{"location":{"left":500,"top":480,"width":560,"height":40},)"
    R"("words":"北京某某科技有限公司"},)"
    R"("法人":{"location":{"left":500,"top":600,"width":120,"height":40},"words":"张三"},)"
    R"("地址":{"location":{"left":500,"top":720,"width":600,"height":40},)"
    R"("words":"北京市海淀区上地十街10号"},)"
    R"("有效期":{"location":{"left":500,"top":840,"width":120,"height":40},"words":"长期"},)"
    R"("社会信用代码":{"location":{"left":180,"top":300,"width":400,"height":36},)"
    R"("words":"91110000123456789X"},)"
    R"("证件编号":{"location":{"left":0,"top":0,"width":0,"height":0},"words":"无"}}})";
// The field names and values of the licence above; a line joins them with the symbol.
inline constexpr std::pair<std::string_view, std::string_view> kBusinessLicenceFields[] = {
    {"单位名称", "北京某某科技有限公司"},   {"法人", "张三"},
    {"地址", "北京市海淀区上地十街10号"},   {"有效期", "长期"},
    {"社会信用代码", "91110000123456789X"}, {"证件编号", "无"},
};
std::string businessLicenceLines(std::string_view symbol);

}  // namespace answers

// The service on the loopback interface: one server for the token, the API of every kind and the
// demo page (which answers by the API its request names), each answering as the real one does
// until a test says otherwise.
class StandInService {
  public:
    StandInService();

    // The base URL the host settings point at.
    std::string baseUrl() const { return server.url(""); }
    // A full address on the server.
    std::string url(std::string_view target) const { return server.url(target); }
    // Requests to one path, in order.
    std::vector<RecordedRequest> requestsTo(std::string_view path) const;

    RecordingServer server;
};

// Checks what one recognition sent: the web image downloaded first (a GET of kWebImagePath) where
// `downloaded`, then one form POST to `target` with `body`, both patterns with "{port}" and
// "{token}" filled in; the state's request body is the one sent.
void expectFormPost(const StandInService& service, bool downloaded, std::string_view target,
                    std::string_view body, const std::string& stateRequestBody);

// A recognition context over a fresh run directory (settings file and sealing key inside it), a
// recording window, start values in the state and the stand-in service named by the host
// settings. HTTP time-outs are short, so a dead address fails fast.
class RecognitionTest : public ::testing::Test {
  protected:
    RecognitionTest();
    ~RecognitionTest() override;

    // Writes an image file into the run directory; returns its path as program text.
    std::string writeImage(std::string_view name, std::string_view bytes) const;
    // Key mode with both keys typed in.
    void useKeyMode(std::string_view apiKey = "AK1", std::string_view secretKey = "SK1");
    // The folder of the result files and the names in it, sorted.
    std::filesystem::path resultFolder() const;
    std::vector<std::string> resultFileNames() const;
    // An address where nothing listens.
    static std::string deadAddress();

    std::filesystem::path runDirectory_;
    SettingsFile settings_;
    StandInService service_;
    RecognitionState state_;
    RecordingUi ui_;
    RecognitionContext context_;

  private:
    HttpLimits savedLimits_;
};

// The whole file as bytes in a string; empty when it cannot be read.
std::string readRaw(const std::filesystem::path& path);

}  // namespace lumora::test
