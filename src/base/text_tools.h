#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumora {

// The text between the first `left` marker (searched from `start`) and the next `right` marker
// after it; empty when either is missing. In both markers "#引号" stands for a double quote.
std::string textBetween(std::string_view text, std::string_view left, std::string_view right,
                        std::size_t start = 0, bool caseInsensitive = false);

// The text after the first ":", without spaces at either end; empty when there is no colon.
std::string afterFirstColon(std::string_view text);

std::string toLowerAscii(std::string_view text);
std::size_t findCaseInsensitive(std::string_view text, std::string_view needle,
                                std::size_t start = 0);
std::string trimSpaces(std::string_view text);
void replaceAll(std::string& text, std::string_view from, std::string_view to);

}  // namespace lumora
