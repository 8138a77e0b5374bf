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

// Host of a URL, lower-cased; with `withPort` the ":port" part is kept.
std::string urlHost(std::string_view url, bool withPort = false);
// Explicit port of a URL, else 443 for https and 80 for anything else.
int urlPort(std::string_view url);
// Path and query of a URL in its original letter case; "/" when there is none.
std::string urlPath(std::string_view url);

// Merges cookies set by a response into the cookies sent: new values win, "=deleted" cookies
// are dropped, duplicates removed. Both arguments lose their spaces; the result is also stored
// in `previous`.
std::string mergeCookies(std::string& previous, std::string& fresh);

// Small text tools shared by the net code.
std::string toLowerAscii(std::string_view text);
std::size_t findCaseInsensitive(std::string_view text, std::string_view needle,
                                std::size_t start = 0);
std::string trimSpaces(std::string_view text);
void replaceAll(std::string& text, std::string_view from, std::string_view to);

}  // namespace lumora
