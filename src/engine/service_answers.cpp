/*
 * Builds the JSON bodies the service answers with: error answers with a fresh log id, the demo
 * page's errno/msg/data wrapper, and the token endpoint's answers. The values are nlohmann
 * ordered_json, so members come out in the order they are written here.
 */
#include "engine/service_answers.h"

#include "engine/access_tokens.h"

namespace lumora::engine {

std::uint64_t newLogId() {
    // The log id is the hex text from randomHex(7) read as a base-16 number, so each call gives a
    // new id.
    return std::stoull(randomHex(7), nullptr, 16);
}

Json errorAnswer(const ServiceError& error) {
    return Json{{"error_code", error.code}, {"error_msg", error.message}, {"log_id", newLogId()}};
}

Json demoWrapped(const Json& apiAnswer) {
    // Any answer holding error_code counts as an error; its code and error_msg are carried over
    // unchanged as errno and msg.
    if (apiAnswer.contains("error_code")) {
        return Json{
            {"errno", apiAnswer["error_code"]}, {"msg", apiAnswer["error_msg"]}, {"data", ""}};
    }
    return Json{{"errno", 0}, {"msg", "success"}, {"data", apiAnswer}};
}

Json demoThrottled() {
    return Json{{"errno", 102}, {"msg", "请求Demo过于频繁"}, {"data", ""}};
}

Json tokenAnswer(std::string_view token, long long lifetimeSeconds) {
    // Only access_token and expires_in come from the caller; the refresh token, session key and
    // session secret are new random hex on every call.
    return Json{{"refresh_token", "25." + randomHex(16)}, {"expires_in", lifetimeSeconds},
                {"session_key", randomHex(16)},           {"access_token", token},
                {"scope", "public brain_all_scope"},      {"session_secret", randomHex(16)}};
}

Json unknownClientAnswer() {
    return Json{{"error", "invalid_client"}, {"error_description", "unknown client id"}};
}

Json unsupportedGrantAnswer() {
    return Json{{"error", "unsupported_grant_type"},
                {"error_description", "The authorization grant type is not supported"}};
}

}  // namespace lumora::engine
