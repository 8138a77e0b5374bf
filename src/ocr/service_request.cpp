#include "ocr/service_request.h"

#include "net/encoding.h"
#include "net/file_io.h"
#include "net/http_client.h"
#include "net/response_text.h"

namespace lumora {

std::string keyModeUrl(const RecognitionContext& context, std::string_view path) {
    return context.apiUrl(path) + std::string(service::kAccessTokenQuery) +
           context.state.accessToken;
}

std::string demoUrl(const RecognitionContext& context) {
    return service::serviceUrl(context.hosts().demo, service::kDemoPath);
}

void postRequestBody(RecognitionContext& context, const std::string& url) {
    RecognitionState& state = context.state;
    HttpExchange exchange;
    exchange.url = url;
    exchange.method = kHttpPost;
    // The body (megabytes for an image) is lent to the exchange rather than copied.
    exchange.body.swap(state.requestBody);
    const Bytes answer = httpRequest(exchange);
    exchange.body.swap(state.requestBody);
    state.responseText = decodeResponseText(answer);
}

std::string base64OfFile(std::string_view path) {
    return base64Encode(readWholeFile(pathFromUtf8(path)).value_or(Bytes()));
}

std::string base64OfDownload(const std::string& url) {
    return base64Encode(httpRequest(url, kHttpGet));
}

}  // namespace lumora
