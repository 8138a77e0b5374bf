#pragma once

#include <string>
#include <string_view>

#include "ocr/recognition_context.h"

namespace lumora {

// Asks the service for an OAuth access token (client-credentials grant) with the user's API Key
// and Secret Key. Returns the token, or the empty text when the answer carries none (wrong keys,
// no connection). Changes neither the state's token nor the settings file. With echo on, the
// answer is shown with its credentials masked.
std::string fetchAccessToken(RecognitionContext& context, std::string_view apiKey,
                             std::string_view secretKey);

// Fetches a token with the texts of the key boxes and keeps it in the state and in the settings
// file, also when the fetch gave none.
void renewAccessToken(RecognitionContext& context);

// The key-mode calling pattern: keeps a token that is already there; otherwise fetches one with
// the texts of the key boxes and stores it (also when empty). False, after telling the user,
// when there is still no token.
bool ensureAccessToken(RecognitionContext& context);

// The service rejected the token: it is forgotten in the state and in the settings file, and the
// user is told once.
void recoverInvalidToken(RecognitionContext& context);

// The token answer as the echo shows it: the values of the credentials it carries replaced by
// a mask.
std::string maskTokenAnswer(std::string_view answer);

}  // namespace lumora
