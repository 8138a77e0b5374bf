#pragma once

#include <string>

#include "ocr/recognition_context.h"

namespace lumora {

// Whether a recognition may start: a variant and a mode are chosen, and key mode has both keys.
// Tells the user what is missing.
bool checkRecognitionOptions(RecognitionContext& context);

// Recognises the image file at `path` (kept in imagePath) in the chosen mode and variant and
// prints the result.
void recognizeGeneralFile(RecognitionContext& context, const std::string& path);

// Recognises the image at a web address (kept in imageUrl).
void recognizeGeneralUrl(RecognitionContext& context, const std::string& url);

// The demo-mode body for image bytes: a data URL, the wanted API and the direction option.
std::string demoFileBody(std::string_view imageBase64, std::string_view endpointUrl,
                         std::string_view detectDirection);

}  // namespace lumora
