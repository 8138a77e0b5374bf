/*
 * Builds the request addresses for key and demo mode and runs one recognition exchange, keeping
 * the hint label in step with how it went. postRequestBody lends the state's requestBody to the
 * exchange, posts it and leaves the decoded answer in responseText for the later steps to read.
 * The base64 helpers supply the image data that goes into that body.
 */
#include "ocr/service_request.h"

#include "base/encoding.h"
#include "base/file_io.h"
#include "net/http_client.h"
#include "net/response_text.h"
#include "ocr/control_names.h"

namespace lumora {

std::string keyModeUrl(const RecognitionContext& context, std::string_view path) {
    return context.apiUrl(path) + std::string(service::kAccessTokenQuery) +
           context.state.accessToken;
}

std::string demoUrl(const RecognitionContext& context) {
    return service::serviceUrl(context.hosts().demo, service::kDemoPath);
}

namespace {

// Every line the hint label gets for a failed exchange starts so.
constexpr std::string_view kFailurePrefix = "无法从";
constexpr std::string_view kTooLargeMark = "的回答超过";

// Tells a hint line left by a failed exchange apart from any other hint, so a later success clears
// only such lines.
bool showsExchangeFailure(std::string_view hint) {
    return hint.starts_with(kFailurePrefix) ||
           (hint.starts_with("来自") && hint.find(kTooLargeMark) != std::string_view::npos);
}

}  // namespace

Bytes exchangeForRecognition(RecognitionContext& context, HttpExchange& exchange) {
    Bytes answer = httpRequest(exchange);
    if (!exchange.failure.empty()) {
        context.ui.setText(control::kHintLabel, exchange.failure);
    } else if (!answer.empty() && showsExchangeFailure(context.ui.text(control::kHintLabel))) {
        context.ui.setText(control::kHintLabel, "");
    }
    return answer;
}

Bytes fetchForRecognition(RecognitionContext& context, const std::string& url) {
    HttpExchange exchange;
    exchange.url = url;
    exchange.method = kHttpGet;
    return exchangeForRecognition(context, exchange);
}

void postRequestBody(RecognitionContext& context, const std::string& url) {
    RecognitionState& state = context.state;
    HttpExchange exchange;
    exchange.url = url;
    exchange.method = kHttpPost;
    // The body (megabytes for an image) is lent to the exchange rather than copied.
    exchange.body.swap(state.requestBody);
    const Bytes answer = exchangeForRecognition(context, exchange);
    // Swapped back so that state.requestBody holds the body again once the local exchange is gone.
    exchange.body.swap(state.requestBody);
    state.responseText = decodeResponseText(answer);
}

std::string base64OfFile(std::string_view path) {
    return base64Encode(readWholeFile(pathFromUtf8(path)).value_or(Bytes()));
}

std::string base64OfDownload(RecognitionContext& context, const std::string& url) {
    return base64Encode(fetchForRecognition(context, url));
}

}  // namespace lumora
