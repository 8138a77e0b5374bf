#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// Raw bytes as they come from a file or the network, kept apart from program text (UTF-8).
using Bytes = std::vector<unsigned char>;

inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

inline std::string_view textView(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace lumora
