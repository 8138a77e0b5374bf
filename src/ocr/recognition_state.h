#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "json/json_document.h"

namespace lumora {

// A rectangle on the screen, in pixels.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The one program-wide record that recognitions and window handlers share. One instance lives
// from start to exit, owned by the program and handed to whatever needs it; everything runs on
// the user-interface thread. Fields that survive from one recognition to the next:
// accessToken, generalEndpointUrl, detectDirection, resultFilePrefix, resultFileSymbol,
// resultText (while results are saved incrementally), imagePath, imageUrl, tableRequestId,
// hotkeyId, seenClipboardText. Every other field is overwritten before it is read.
struct RecognitionState {
    // Kind chosen for a folder batch: 1 general, 2 ID card, 3 bank card, 4 handwriting,
    // 5 office document, 6 business licence.
    int batchKind = 0;
    // Recognised text collected for the result file, one line per item.
    std::string resultText;
    // The local image being recognised, and the web image.
    std::string imagePath;
    std::string imageUrl;
    // Base64 of the image bytes sent last, and the form body sent last.
    std::string imageBase64;
    std::string requestBody;
    // The general endpoint of the chosen variant; sent as the demo "type".
    std::string generalEndpointUrl;
    // "true" or "false", sent as detect_direction.
    std::string detectDirection = "false";
    // The last answer, as program text.
    std::string responseText;
    // OAuth token of key mode; empty when there is none.
    std::string accessToken;
    // Result file name parts: kind prefix, source name, user symbol, time stamp.
    std::string resultFilePrefix;
    std::string resultFileStem;
    std::string resultFileSymbol;
    // The answer being rendered, and its current item.
    JsonDocument responseJson;
    std::vector<std::string> memberNames;
    int itemCount = 0;
    int itemIndex = 0;
    std::string itemText;
    JsonDocument itemJson;
    std::string resultFileTimestamp;
    // Every clipboard text already recognised, concatenated.
    std::string seenClipboardText;
    // Screen capture: the drag and the selection, in screen pixels. (The frozen screen and the
    // magnifier's picture belong to the capture overlay, which lives as long as they do.)
    int selecting = 0;
    int selectionStartX = 0;
    ScreenRect selectionRect;
    int selectionStartY = 0;
    // Request id of the last table submission.
    std::string tableRequestId;
    // 1 when the last image open-file dialog returned a file.
    int openDialogResult = 0;
    // Identifier of the registered capture hotkey; 0 when none is registered.
    int hotkeyId = 0;
    // 1 when the last symbol prompt was confirmed.
    int symbolPromptResult = 0;
};

}  // namespace lumora
