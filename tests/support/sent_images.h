#pragma once

#include <string>
#include <string_view>

// Images the request tests send, chosen so that a body shows its encoding, and the patterns
// their expected bodies are written in.
namespace lumora::test {

// One byte, 0xFF: base64 "/w==", so the body shows the "/" and both "=" encoded.
inline constexpr std::string_view kOneByteImage = "\xff";
// What the web image address serves when the program downloads it itself: base64 "iVBORw==".
inline constexpr std::string_view kServedImage = "\x89PNG";
// The web image's path on the stand-in, with characters that must be percent-encoded.
inline constexpr std::string_view kWebImagePath = "/图片/照片.png";

// The web image's address as a body carries it, percent-encoded, with "{port}" for the stand-in's
// port. A macro, so that a table of bodies can join it to other literals.
#define ENCODED_WEB_IMAGE \
    "http%3A%2F%2F127.0.0.1%3A{port}%2F%E5%9B%BE%E7%89%87%2F%E7%85%A7%E7%89%87.png"

// `text` with every `from` replaced by `to`, for the "{port}" and "{token}" of a pattern.
inline std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace lumora::test
