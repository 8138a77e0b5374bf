/*
 * Text helpers over UTF-8 lines. isCjkAt decodes the code point at a byte offset and tests it
 * against CJK ranges. joinWords uses it to put a space between recognised words, except where one
 * CJK character meets another. withoutSpaces drops white-space bytes.
 */
#include "engine/recognized_text.h"

#include <cctype>

namespace lumora::engine {
namespace {

// The code point of the UTF-8 sequence at `at`; 0 for a broken sequence.
char32_t codePointAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return lead;
    }
    // The sequence length is read from the lead byte. A stray continuation byte as lead, or a
    // sequence running past the end, gives 0, which lies in no CJK range.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    // For example, 0xE4 0xB8 0xAD: the mask 0xFF>>4 keeps 4, then (4<<6)|0x38 = 0x138, then
    // (0x138<<6)|0x2D = 0x4E2D, which lies in the ideograph range.
    char32_t point = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        point = (point << 6) | (byte(i) & 0x3F);
    }
    return point;
}

// Start of the last UTF-8 character of a non-empty text.
std::size_t lastCharacterStart(std::string_view text) {
    std::size_t at = text.size() - 1;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte of the final character.
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

}  // namespace

bool isCjkAt(std::string_view text, std::size_t at) {
    const char32_t point = codePointAt(text, at);
    return (point >= 0x3000 && point <= 0x303F) ||  // CJK punctuation
           (point >= 0x3400 && point <= 0x9FFF) ||  // ideographs
           (point >= 0xF900 && point <= 0xFAFF) ||  // compatibility ideographs
           (point >= 0xFF00 && point <= 0xFFEF);    // full-width forms
}

std::string joinWords(const std::vector<RecognizedWord>& words) {
    std::string line;
    for (const RecognizedWord& word : words) {
        const std::string_view text = word.text;
        if (text.empty()) {
            continue;
        }
        // For example, "你" then "好" gives "你好", while "abc" then "你" gives "abc 你".
        if (!line.empty() && !(isCjkAt(line, lastCharacterStart(line)) && isCjkAt(text, 0))) {
            line += ' ';
        }
        line += text;
    }
    return line;
}

std::string withoutSpaces(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Each byte is tested on its own, so spaces, tabs and line breaks are removed.
        if (!std::isspace(static_cast<unsigned char>(c))) {
            out += c;
        }
    }
    return out;
}

}  // namespace lumora::engine
