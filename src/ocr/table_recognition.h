#pragma once

#include <string>
#include <string_view>

#include "ocr/recognition_context.h"

namespace lumora {

// Bordered tables go through the service's asynchronous table API, in key mode only: one request
// submits the image and keeps the request id, a later one asks how far the work has come.

// Whether a table may be submitted: key mode with both keys typed in. Tells the user what is
// missing.
bool checkTableKeys(RecognitionContext& context);

// Submits the image (`sourceKind` kSourceLocal or kSourceWeb, `imageRef` its path or address)
// with the current token and keeps the request id the answer carries in tableRequestId; an
// answer without one leaves it empty. Silent unless the echo is on.
void submitTableRequest(RecognitionContext& context, std::string_view sourceKind,
                        const std::string& imageRef, std::string_view mode);

// Asks for the state of the last submission and tells the user: not started, running with its
// progress, or finished, when the download address goes to the clipboard and, on Yes, to the
// browser.
void fetchTableResult(RecognitionContext& context);

// The steps after each request, on the answer in responseText: the submission's request id kept
// (`source` is the image's path or address), and the fetched state told (`resultType` as sent).
void readTableSubmission(RecognitionContext& context, std::string_view sourceKind,
                         const std::string& source, std::string_view mode);
void reportTableResult(RecognitionContext& context, std::string_view resultType);

// Whether an address may be handed to the browser: http and https only.
bool isWebAddress(std::string_view url);

}  // namespace lumora
