#pragma once

#include "ocr/recognition_context.h"

namespace lumora {

// Whether a mode is chosen and, in key mode, both keys are typed in; tells the user what is
// missing. The pre-check of the card buttons, and the mode part of the general one.
bool checkModeOptions(RecognitionContext& context);

// Whether a font mode (printed or handwritten) is chosen; tells the user when none is. The
// pre-check of the buttons of the other special kinds.
bool checkFontOptions(RecognitionContext& context);

}  // namespace lumora
