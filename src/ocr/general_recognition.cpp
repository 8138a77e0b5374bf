#include "ocr/general_recognition.h"

#include <optional>

#include "base/encoding.h"
#include "ocr/access_token.h"
#include "ocr/control_names.h"
#include "ocr/option_checks.h"
#include "ocr/result_output.h"
#include "ocr/service_request.h"

namespace lumora {
namespace {

constexpr std::string_view kThrottledLine = "--------提交速度过快,请求Demo过于频繁\r\n";
constexpr std::string_view kThrottledHint =
    "其中有文件返回结果\r\n提交速度过快,请求Demo过于频繁\r\n解决方法：①、可尝试更换个人key模式\r\n"
    "⑤、可尝试演示版增大间隔";

// Sends the state's request body and keeps the answer; echoes it when asked.
void post(RecognitionContext& context, const std::string& url) {
    postRequestBody(context, url);
    echoAnswer(context, context.state.responseText);
}

bool throttled(const RecognitionState& state) {
    return state.responseText.find(service::kDemoThrottledMarker) != std::string::npos;
}

// The demo endpoint's "too many requests": a line with separators on, else the hint label.
void reportThrottling(RecognitionContext& context) {
    if (context.ui.isChecked(control::kSeparatorBox)) {
        context.ui.appendOutput(kThrottledLine);
    } else {
        context.ui.setText(control::kHintLabel, kThrottledHint);
    }
}

void readImage(RecognitionState& state) {
    state.imageBase64 = base64OfFile(state.imagePath);
}

std::string keyBody(std::string_view field, std::string_view value, std::string_view language,
                    std::string_view detectDirection) {
    std::string body(field);
    body += '=';
    appendPercentEncoded(body, value);
    body += "&language_type=";
    body += language;
    body += "&detect_direction=";
    body += detectDirection;
    return body;
}

struct Variant {
    std::string_view path;
    std::string_view language;
};

// The variant the boxes choose; both unchecked gives none.
std::optional<Variant> chosenVariant(const RecognitionContext& context) {
    if (context.ui.isChecked(control::kAccurateBox)) {
        return Variant{service::kAccurateBasicPath, "auto_detect"};
    }
    if (context.ui.isChecked(control::kStandardBox)) {
        return Variant{service::kGeneralBasicPath, "CHN_ENG"};
    }
    return std::nullopt;
}

}  // namespace

std::string demoFileBody(std::string_view imageBase64, std::string_view endpointUrl,
                         std::string_view detectDirection) {
    std::string body;
    body.reserve(kDataUrlField.size() + imageBase64.size() + imageBase64.size() / 16 + 256);
    body += kDataUrlField;
    appendPercentEncoded(body, imageBase64);
    body += "&image_url&type=";
    appendPercentEncoded(body, endpointUrl);
    body += "&detect_direction=";
    body += detectDirection;
    return body;
}

bool checkRecognitionOptions(RecognitionContext& context) {
    if (!context.ui.isChecked(control::kAccurateBox) &&
        !context.ui.isChecked(control::kStandardBox)) {
        context.ui.showMessage("请先勾选识别类型!", message_style::kError);
        return false;
    }
    return checkModeOptions(context);
}

void recognizeGeneralFile(RecognitionContext& context, const std::string& path) {
    RecognitionState& state = context.state;
    RecognitionUi& ui = context.ui;
    state.imagePath = path;

    if (ui.isChecked(control::kDemoModeBox)) {
        readImage(state);
        state.requestBody =
            demoFileBody(state.imageBase64, state.generalEndpointUrl, state.detectDirection);
        post(context, demoUrl(context));
        if (throttled(state)) {
            reportThrottling(context);
            return;
        }
        renderGeneralDemoResult(context, state.responseText, kSourceLocal);
        return;
    }
    // Key mode needs a variant before anything is asked of the service.
    const std::optional<Variant> variant = chosenVariant(context);
    if (!ui.isChecked(control::kKeyModeBox) || !variant || !ensureAccessToken(context)) {
        return;
    }
    readImage(state);
    state.requestBody =
        keyBody("image", state.imageBase64, variant->language, state.detectDirection);
    post(context, keyModeUrl(context, variant->path));
    if (state.responseText.find(service::kRateLimitMarker) != std::string::npos) {
        // Refused for the rate limit: the file is named, the throttling reported, nothing kept.
        if (ui.isChecked(control::kSeparatorBox)) {
            ui.appendOutput("--------识别文件：" + state.imagePath + "\r\n");
        }
        if (throttled(state)) {
            reportThrottling(context);
        }
        return;
    }
    renderGeneralKeyResult(context, state.responseText, kSourceLocal);
}

void recognizeGeneralUrl(RecognitionContext& context, const std::string& url) {
    RecognitionState& state = context.state;
    RecognitionUi& ui = context.ui;
    state.imageUrl = url;

    if (ui.isChecked(control::kDemoModeBox)) {
        state.requestBody = "image&image_url=" + percentEncode(state.imageUrl) +
                            "&type=" + percentEncode(state.generalEndpointUrl) +
                            "&detect_direction=" + state.detectDirection;
        post(context, demoUrl(context));
        // Throttled web image: the line with separators on, and the hint in any case.
        if (throttled(state)) {
            if (ui.isChecked(control::kSeparatorBox)) {
                ui.appendOutput(kThrottledLine);
            }
            ui.setText(control::kHintLabel, kThrottledHint);
        }
        // Unlike a file, a throttled web image is still rendered: it shows as an empty result.
        renderGeneralDemoResult(context, state.responseText, kSourceWeb);
        return;
    }
    // Key mode needs a variant before anything is asked of the service.
    const std::optional<Variant> variant = chosenVariant(context);
    if (!ui.isChecked(control::kKeyModeBox) || !variant || !ensureAccessToken(context)) {
        return;
    }
    if (variant->path == service::kAccurateBasicPath) {
        // The accurate API takes image data only: the program fetches the image itself.
        state.imageBase64 = base64OfDownload(context, state.imageUrl);
        state.requestBody =
            keyBody("image", state.imageBase64, variant->language, state.detectDirection);
    } else {
        state.requestBody =
            keyBody("url", state.imageUrl, variant->language, state.detectDirection);
    }
    post(context, keyModeUrl(context, variant->path));
    renderGeneralKeyResult(context, state.responseText, kSourceWeb);
}

}  // namespace lumora
