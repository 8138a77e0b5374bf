/*
 * Names the sections, keys and values of the settings file in one place, so the code that reads it
 * and the code that writes it agree on the exact spellings.
 */
#pragma once

#include <string_view>

// Sections and keys of the settings file "lumora_config.ini".
namespace lumora::setting {

// Texts.
inline constexpr std::string_view kParameters = "参数";
inline constexpr std::string_view kApiKey = "apikey";
inline constexpr std::string_view kSecretKey = "SecretKey";  // stored protected
inline constexpr std::string_view kDelayMs = "延迟ms";
// Same text as the answer member service::kMemberAccessToken, but the two are separate constants.
inline constexpr std::string_view kAccessToken = "access_token";  // stored protected

// Option states.
inline constexpr std::string_view kTicks = "勾选";
inline constexpr std::string_view kSaveResult = "保存结果为txt";
inline constexpr std::string_view kDelay = "延迟";
inline constexpr std::string_view kDetectDirection = "矫正图片";
inline constexpr std::string_view kVariant = "识别格式";
inline constexpr std::string_view kKeyMode = "我自己有key";

// Values.
inline constexpr std::string_view kTrue = "真";
inline constexpr std::string_view kFalse = "假";
inline constexpr std::string_view kNone = "无";
inline constexpr std::string_view kStandardVariant = "标准版";
inline constexpr std::string_view kAccurateVariant = "高精度版";
inline constexpr std::string_view kDefaultDelayMs = "200";

}  // namespace lumora::setting
