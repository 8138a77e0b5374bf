#pragma once

#include <string>
#include <string_view>

#include "ocr/setting_keys.h"

// What the program relies on of the cloud OCR service: where each request goes, which answer
// members it reads and which markers it searches the answer text for.
namespace lumora::service {

// Host settings: section "参数" of the settings file, each a base URL.
inline constexpr std::string_view kHostSection = lumora::setting::kParameters;
inline constexpr std::string_view kApiHostKey = "api_host";
inline constexpr std::string_view kDemoHostKey = "demo_host";
inline constexpr std::string_view kDefaultApiHost = "https://aip.baidubce.com";
inline constexpr std::string_view kDefaultDemoHost = "https://ai.baidu.com";

// Paths on the API host (all POST but the token request, which is a GET).
inline constexpr std::string_view kTokenPath = "/oauth/2.0/token";
inline constexpr std::string_view kGeneralBasicPath = "/rest/2.0/ocr/v1/general_basic";
inline constexpr std::string_view kAccurateBasicPath = "/rest/2.0/ocr/v1/accurate_basic";
inline constexpr std::string_view kIdCardPath = "/rest/2.0/ocr/v1/idcard";
inline constexpr std::string_view kBankCardPath = "/rest/2.0/ocr/v1/bankcard";
inline constexpr std::string_view kHandwritingPath = "/rest/2.0/ocr/v1/handwriting";
inline constexpr std::string_view kBusinessLicensePath = "/rest/2.0/ocr/v1/business_license";
// Office documents are recognised through the demo endpoint only, which names this API.
inline constexpr std::string_view kOfficeDocumentPath = "/rest/2.0/ocr/v1/doc_analysis_office";
inline constexpr std::string_view kTableRequestPath = "/rest/2.0/solution/v1/form_ocr/request";
inline constexpr std::string_view kTableResultPath =
    "/rest/2.0/solution/v1/form_ocr/get_request_result";
// Every kind in demo mode posts to this path on the demo host.
inline constexpr std::string_view kDemoPath = "/aidemo";
// Key-mode calls other than the token request end their URL with this and the token.
inline constexpr std::string_view kAccessTokenQuery = "?access_token=";

// Answer members read.
inline constexpr std::string_view kMemberAccessToken = "access_token";
inline constexpr std::string_view kMemberWordsResultNum = "words_result_num";
inline constexpr std::string_view kMemberWordsResult = "words_result";
inline constexpr std::string_view kMemberWords = "words";
inline constexpr std::string_view kMemberData = "data";
inline constexpr std::string_view kMemberResult = "result";
inline constexpr std::string_view kMemberResults = "results";
inline constexpr std::string_view kMemberWord = "word";
inline constexpr std::string_view kMemberPercent = "percent";
inline constexpr std::string_view kMemberResultData = "result_data";

// Markers, found by case-sensitive search of the answer text.
inline constexpr std::string_view kTokenInvalidMarker = "Access token invalid or no longer valid";
inline constexpr std::string_view kRateLimitMarker = "Open api qps request limit reached";
inline constexpr std::string_view kDemoThrottledMarker = "请求Demo过于频";
inline constexpr std::string_view kZeroEntriesMarker = "words_result_num\":0";
inline constexpr std::string_view kRequestIdMarker = "request_id";
inline constexpr std::string_view kTableNotStarted = "未开始";
inline constexpr std::string_view kTableRunning = "进行中";
inline constexpr std::string_view kTableFinished = "已完成";

// Image states of the card kinds, in the order they are tested.
inline constexpr std::string_view kImageStateWords[] = {
    "non_idcard",    "blurred",   "other_type_card",
    "over_exposure", "over_dark", "idcard_number_type\":-1",
    "unknown",
};
// The state the service names when it cannot tell what is wrong with the image.
inline constexpr std::string_view kUnknownImageState = "unknown";

// The two base URLs the requests go to.
struct ServiceHosts {
    std::string api;
    std::string demo;
};

// The hosts from the two settings; a missing or empty setting gives the default. A trailing "/"
// is dropped, so a host and a path join with exactly one.
ServiceHosts serviceHostsFrom(std::string_view apiHostSetting, std::string_view demoHostSetting);

// The full address of a path on a host.
std::string serviceUrl(std::string_view host, std::string_view path);

// The demo endpoint's `type` field for an API path: the percent-encoded API address.
std::string demoTypeValue(const ServiceHosts& hosts, std::string_view apiPath);

}  // namespace lumora::service
