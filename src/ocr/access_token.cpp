/*
 * Gets, keeps and drops the service's access token for key mode. fetchAccessToken builds the
 * client-credentials query, fetches it through fetchForRecognition and reads the token member from
 * the answer parsed into the state's responseJson. renewAccessToken and ensureAccessToken put the
 * result into the state and, through storeToken, into the settings file; recoverInvalidToken
 * empties both. maskTokenAnswer only shapes what the echo shows.
 */
#include "ocr/access_token.h"

#include "base/encoding.h"
#include "json/json_document.h"
#include "net/http_client.h"
#include "net/response_text.h"
#include "ocr/control_names.h"
#include "ocr/service_request.h"
#include "ocr/setting_keys.h"
#include "settings/settings_file.h"

namespace lumora {
namespace {

// Members of the token answer that are credentials of their own.
constexpr std::string_view kSecretMembers[] = {"access_token", "refresh_token", "session_secret",
                                               "session_key"};
constexpr std::string_view kMask = "******";

void storeToken(RecognitionContext& context) {
    context.settings.writeSetting(setting::kParameters, setting::kAccessToken,
                                  context.state.accessToken);
}

}  // namespace

std::string maskTokenAnswer(std::string_view answer) {
    JsonDocument document;
    // Text the parser rejects is echoed exactly as it came.
    if (!document.parse(answer)) {
        return std::string(answer);
    }
    bool masked = false;
    for (std::string_view member : kSecretMembers) {
        // Only string values are masked; a member that is absent or of another type keeps its
        // value.
        if (document.typeOf(member) == kJsonString) {
            document.setText(member, kMask);
            masked = true;
        }
    }
    // Unchanged answers keep their own text; masked ones are written anew, compact.
    return masked ? document.toJson() : std::string(answer);
}

std::string fetchAccessToken(RecognitionContext& context, std::string_view apiKey,
                             std::string_view secretKey) {
    // The keys are percent-encoded: real keys are letters and digits and pass unchanged, and a
    // stray "&" or "#" typed into a box cannot add to or cut the query.
    const std::string url = context.apiUrl(service::kTokenPath) +
                            "?grant_type=client_credentials&client_id=" + percentEncode(apiKey) +
                            "&client_secret=" + percentEncode(secretKey) + "&";
    // The answer is cut at its first zero byte and its invalid UTF-8 replaced before it is parsed.
    const std::string answer = decodeResponseText(fetchForRecognition(context, url));

    if (context.ui.isChecked(control::kEchoBox)) {
        context.ui.showMessage("获取ATK返回识别结果为：" + maskTokenAnswer(answer),
                               message_style::kPlain);
    }
    context.state.responseJson.parse(answer);
    std::string token = context.state.responseJson.getText(service::kMemberAccessToken);
    // An empty token means the answer lacked the member or did not parse; no message is shown for
    // that here, ensureAccessToken reports it.
    if (!token.empty()) {
        context.ui.showMessage("获取Access token成功~", message_style::kInformation);
    }
    return token;
}

void renewAccessToken(RecognitionContext& context) {
    context.state.accessToken = fetchAccessToken(context, context.ui.text(control::kApiKeyEdit),
                                                 context.ui.text(control::kSecretKeyEdit));
    // Stored even when empty, so a failed fetch also clears any token saved in the settings file.
    storeToken(context);
}

bool ensureAccessToken(RecognitionContext& context) {
    RecognitionState& state = context.state;
    // A held token is reused without any request; only recoverInvalidToken or a renewal replaces
    // it.
    if (!state.accessToken.empty()) {
        return true;
    }
    renewAccessToken(context);
    if (state.accessToken.empty()) {
        context.ui.showMessage("获取access_token出错,请检查key或者联系作者!",
                               message_style::kError);
        return false;
    }
    return true;
}

void recoverInvalidToken(RecognitionContext& context) {
    // Clearing before storing writes the empty token to the settings file, so the next
    // ensureAccessToken fetches a new one.
    context.state.accessToken.clear();
    storeToken(context);
    context.ui.showMessage("Access token失效,请重新登录", message_style::kError);
}

}  // namespace lumora
