#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

#include "ocr/service.h"

namespace lumora::engine {

using Json = nlohmann::ordered_json;

// An error answer of the REST API: its code and message.
struct ServiceError {
    int code;
    std::string_view message;
};

namespace errors {
inline constexpr ServiceError kTokenInvalid{110, service::kTokenInvalidMarker};
inline constexpr ServiceError kRateLimit{18, service::kRateLimitMarker};
inline constexpr ServiceError kInvalidParameter{216100, "invalid param"};
inline constexpr ServiceError kMissingParameter{216101, "not enough param"};
inline constexpr ServiceError kEmptyImage{216200, "empty image"};
inline constexpr ServiceError kImageFormat{216201, "image format error"};
inline constexpr ServiceError kImageSize{216202, "image size error"};
inline constexpr ServiceError kRecognitionFailed{216630, "recognize error"};
inline constexpr ServiceError kUrlFormat{282111, "url format illegal"};
inline constexpr ServiceError kUrlDownload{282112, "url download failed"};
inline constexpr ServiceError kInternal{282000, "internal error"};
}  // namespace errors

// A log id for an answer, random like the cloud's.
std::uint64_t newLogId();

Json errorAnswer(const ServiceError& error);

// The demo page's wrapper around an API answer: "data" holds a successful answer; an error
// answer becomes the demo's own error number and message with empty data.
Json demoWrapped(const Json& apiAnswer);
// The demo page's answer when it is asked too often.
Json demoThrottled();

// The token endpoint's answers.
Json tokenAnswer(std::string_view token, long long lifetimeSeconds);
Json unknownClientAnswer();
Json unsupportedGrantAnswer();

}  // namespace lumora::engine
