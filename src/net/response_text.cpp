#include "net/response_text.h"

#include "base/codepage.h"

namespace lumora {

std::string decodeResponseText(const Bytes& bytes) {
    // string_view::find rather than memchr: empty bytes have no data pointer, and memchr must
    // not be given a null one even for length 0.
    const std::string_view text = textView(bytes);
    return sanitizeUtf8(text.substr(0, text.find('\0')));
}

}  // namespace lumora
