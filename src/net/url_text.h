#pragma once

#include <string>
#include <string_view>

namespace lumora {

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

}  // namespace lumora
