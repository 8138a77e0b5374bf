/*
 * Parses form-encoded request bodies into a name-to-value map, and unpacks the base64 picture data
 * such fields carry. The constructor splits the text on '&', then each field on its first '=', and
 * percent-decodes the name and value separately. base64OfImageField removes a data-URL prefix, so
 * its result can be handed to base64Decode. The helpers keep no state: the hex helper is pure, and
 * the base64 value table is built once at compile time.
 */
#include "engine/form_fields.h"

#include <array>
#include <cctype>

namespace lumora::engine {
namespace {

// Returns the value of one hex digit in either case, or -1 for anything else; -1 makes
// percentDecode copy the escape unchanged.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Maps every byte to its 6-bit value in the standard alphabet, and every other byte to -1; '=' is
// not in the table, so base64Decode handles padding itself.
constexpr std::array<int, 256> base64Values() {
    std::array<int, 256> values{};
    values.fill(-1);
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    }
    return values;
}

}  // namespace

FormFields::FormFields(std::string_view encoded) {
    while (!encoded.empty()) {
        const std::size_t end = encoded.find('&');
        const std::string_view field = encoded.substr(0, end);
        // When no '&' is left, the rest is the last field and the view is emptied, which ends the
        // loop.
        encoded = end == std::string_view::npos ? std::string_view() : encoded.substr(end + 1);
        // Empty fields, such as those from "&&" or a trailing '&', are skipped.
        if (field.empty()) {
            continue;
        }
        const std::size_t equals = field.find('=');
        // Decoding comes after splitting, so "%26" or "%3D" inside a value stays data instead of
        // acting as a separator.
        std::string name = percentDecode(field.substr(0, equals));
        std::string value = equals == std::string_view::npos
                                ? std::string()
                                : percentDecode(field.substr(equals + 1));
        // emplace leaves an existing key untouched, so a later duplicate name is dropped.
        fields_.emplace(std::move(name), std::move(value));
    }
}

bool FormFields::has(std::string_view name) const {
    return fields_.find(name) != fields_.end();
}

std::string FormFields::value(std::string_view name) const {
    const auto found = fields_.find(name);
    return found == fields_.end() ? std::string() : found->second;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // For example, "%4a" gives 4*16+10 = 74, which is 'J'; the index then skips the two
            // digits it used.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    static constexpr std::array<int, 256> kValues = base64Values();
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned int buffer = 0;
    int bits = 0;
    bool padding = false;
    for (const char raw : text) {
        // Form decoding turns an unescaped '+' into a space, so the space is mapped back before
        // the lookup.
        const char c = raw == ' ' ? '+' : raw;
        if (c == '\r' || c == '\n' || c == '\t') {
            continue;
        }
        if (c == '=') {
            padding = true;
            continue;
        }
        const int value = kValues[static_cast<unsigned char>(c)];
        // After the first '=', only more '=' or white space may follow; any alphabet character
        // fails the whole decode.
        if (value < 0 || padding) {
            return std::nullopt;
        }
        // Each character adds 6 bits, and a byte is emitted once 8 are held. For "TWE" (19, 22,
        // 4): 12 bits give (19<<2)|(22>>4) = 77, 'M'; the next 10 bits give (6<<4)|(4>>2) = 97,
        // 'a'.
        buffer = (buffer << 6) | static_cast<unsigned int>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Leftover bits (fewer than 8) are dropped, so unpadded input decodes too.
    return out;
}

std::string_view base64OfImageField(std::string_view value) {
    constexpr std::string_view kMarker = "base64,";
    // A data URL without "base64," yields an empty view, not the whole text.
    if (value.starts_with("data:")) {
        const std::size_t at = value.find(kMarker);
        return at == std::string_view::npos ? std::string_view()
                                            : value.substr(at + kMarker.size());
    }
    return value;
}

}  // namespace lumora::engine
