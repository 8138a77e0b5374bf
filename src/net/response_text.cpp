#include "net/response_text.h"

#include <cstring>

#include "net/codepage.h"

namespace lumora {

std::string decodeResponseText(const Bytes& bytes) {
    std::string_view text = textView(bytes);
    if (const void* zero = std::memchr(text.data(), 0, text.size())) {
        text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - text.data()));
    }
    return sanitizeUtf8(text);
}

}  // namespace lumora
