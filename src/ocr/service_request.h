#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"
#include "net/http_client.h"
#include "ocr/recognition_context.h"

namespace lumora {

// The start of a form body that sends image bytes as a data URL; the percent-encoded base64 of
// the image follows.
inline constexpr std::string_view kDataUrlField = "image=data%3Aimage%2Fpng%3Bbase64%2C";

// The address of an API path in key mode: the API host, the path and the current token, which is
// appended as it is (empty when there is none).
std::string keyModeUrl(const RecognitionContext& context, std::string_view path);
// The demo endpoint, where every kind goes in demo mode.
std::string demoUrl(const RecognitionContext& context);

// One exchange of a recognition. When it brings no complete answer, the hint label says which host
// failed and why; the next complete answer takes that line away again.
Bytes exchangeForRecognition(RecognitionContext& context, HttpExchange& exchange);
// The same for a plain GET.
Bytes fetchForRecognition(RecognitionContext& context, const std::string& url);

// Posts the state's request body to `url` and keeps the answer in responseText as program text.
// A failed exchange leaves responseText empty.
void postRequestBody(RecognitionContext& context, const std::string& url);

// Base64 of a local image file; a file that cannot be read gives the empty text, so an empty
// image is sent and the service's answer shows as an empty result.
std::string base64OfFile(std::string_view path);
// Base64 of the bytes a web address serves, for the APIs that take image data only.
std::string base64OfDownload(RecognitionContext& context, const std::string& url);

}  // namespace lumora
