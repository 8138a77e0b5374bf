#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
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

}  // namespace answers

// The service on the loopback interface: one server for the token, the two general endpoints and
// the demo page, each answering as the real one does until a test says otherwise.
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
