#pragma once

#include <string>

#include "base/bytes.h"

namespace lumora {

// An answer body as program text: the bytes read as UTF-8 up to the first zero byte, with every
// invalid sequence replaced by U+FFFD. Empty bytes give the empty text.
std::string decodeResponseText(const Bytes& bytes);

}  // namespace lumora
