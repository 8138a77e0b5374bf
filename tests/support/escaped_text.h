#pragma once

#include <string>
#include <string_view>

namespace lumora::test {

// A byte text as a quoted, readable name: anything but plain characters shows as "\xNN", so
// test lists stay printable whatever bytes a case holds.
inline std::string escaped(std::string_view text) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            std::string_view("_.-/:=+~ ").find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out + "\"";
}

}  // namespace lumora::test
