#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/text_recognizer.h"

namespace lumora::engine {

// The words of a line as one text: a space between words, except between two CJK characters,
// which the recognizer separates although the text has no space there.
std::string joinWords(const std::vector<RecognizedWord>& words);

// The text without any white space.
std::string withoutSpaces(std::string_view text);

// Whether the UTF-8 character starting at `text[at]` is a CJK ideograph or CJK punctuation.
bool isCjkAt(std::string_view text, std::size_t at);

}  // namespace lumora::engine
