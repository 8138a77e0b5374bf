#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"

namespace lumora {

// Program text is UTF-8. Code page 936 (GBK) is where bytes leave or enter the program "in ANSI":
// the settings file and ANSI result files. Both directions use the one table Windows has for it,
// so every code the reader takes in is written back as the same bytes.

// UTF-8 program text to code page 936 bytes. Characters the code page lacks (everything beyond the
// BMP among them), and bytes that are not valid UTF-8, become "?": one per character, one per
// maximal invalid subpart.
Bytes convertUtf8ToGbk(std::string_view text);

// Code page 936 bytes to UTF-8 program text. A lead byte whose next byte is no trail byte becomes
// U+FFFD, and that next byte is read on its own.
std::string convertGbkToUtf8(const Bytes& bytes);
std::string convertGbkToUtf8(std::string_view bytes);

// UTF-8 text with every invalid sequence replaced by U+FFFD (one per maximal invalid subpart).
std::string sanitizeUtf8(std::string_view bytes);

}  // namespace lumora
