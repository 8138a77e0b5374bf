#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"

namespace lumora {

// RFC 4648 base64, standard alphabet, "=" padding, no line breaks.
std::string base64Encode(std::string_view bytes);
std::string base64Encode(const Bytes& bytes);

// Percent-encoding of the UTF-8 bytes of a text, for form bodies and query values.
// Kept as they are: ASCII letters, digits and the RFC 3986 unreserved marks "_", ".", "-", "~".
// Everything else becomes "%XY" with upper-case hex digits: ":", "/", "+", "=", "&", "?", "*",
// a space ("%20", never "+", so the text means the same in a URL and in a form body) and every
// byte above 127 (each byte of a UTF-8 sequence on its own: "识" becomes "%E8%AF%86").
std::string percentEncode(std::string_view text);
// Appends the percent-encoded text to `out`; lets a request body be built without a copy. `out`
// is left with capacity for the worst case (three bytes per byte of text), so the fields that
// follow are appended in place; only the pages written are touched.
void appendPercentEncoded(std::string& out, std::string_view text);

}  // namespace lumora
