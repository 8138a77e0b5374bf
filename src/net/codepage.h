#pragma once

#include <string>
#include <string_view>

#include "net/bytes.h"

namespace lumora {

// Program text is UTF-8. GBK (code page 936) is where bytes leave or enter the program "in ANSI":
// the settings file and ANSI result files.

// UTF-8 program text to GBK bytes. Characters GBK lacks, and bytes that are not valid UTF-8,
// become "?".
Bytes convertUtf8ToGbk(std::string_view text);

// GBK bytes to UTF-8 program text, read as GB18030 (a superset of GBK, so every GBK file reads
// the same) plus code page 936's single-byte euro sign 0x80. Bytes that form no character become
// U+FFFD.
std::string convertGbkToUtf8(const Bytes& bytes);
std::string convertGbkToUtf8(std::string_view bytes);

// UTF-8 text with every invalid sequence replaced by U+FFFD (one per maximal invalid subpart).
std::string sanitizeUtf8(std::string_view bytes);

}  // namespace lumora
