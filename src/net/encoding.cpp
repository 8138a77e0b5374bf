/*
 * Encodes bytes as base64 and percent-encodes text, both by table lookup. Two tables are built at
 * compile time: one maps every 12-bit value to its two base64 characters, the other maps every
 * byte to itself or its "%XX" form, with that form's length. base64Encode writes whole 3-byte
 * groups with two pair lookups, then pads the tail with "=". percentEncode goes through
 * appendPercentEncoded.
 */
#include "net/encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace lumora {
namespace {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two base64 characters for every 12-bit group: one table lookup writes two output bytes.
struct Base64PairTable {
    std::array<std::array<char, 2>, 4096> pairs{};
    constexpr Base64PairTable() {
        for (unsigned i = 0; i < 4096; ++i) {
            // The high six bits of i pick the first character and the low six bits the second.
            pairs[i] = {kBase64Alphabet[i >> 6], kBase64Alphabet[i & 63]};
        }
    }
};
constexpr Base64PairTable kBase64Pairs;

// For every byte: its encoded form (one to three characters) and that length.
struct PercentTable {
    std::array<std::array<char, 4>, 256> text{};
    std::array<std::uint8_t, 256> length{};
    constexpr PercentTable() {
        constexpr char hex[] = "0123456789ABCDEF";
        for (unsigned b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            // Only the unreserved characters are kept. A space (0x20) becomes "%20", and every
            // byte of 0x80 or more takes three characters.
            const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-' ||
                              c == '~';
            if (keep) {
                text[b] = {c, 0, 0, 0};
                length[b] = 1;
            } else {
                text[b] = {'%', hex[b >> 4], hex[b & 15], 0};
                length[b] = 3;
            }
        }
    }
};
constexpr PercentTable kPercent;

}  // namespace

std::string base64Encode(std::string_view bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // The length rounds up to whole groups of four: 5 bytes give (5 + 2) / 3 * 4 = 8 characters.
    std::string out((size + 2) / 3 * 4, '\0');
    char* o = out.data();
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t group = (std::uint32_t{in[i]} << 16) |
                                    (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        // group >> 12 is the top 12 bits, the first two characters; group & 0xFFF gives the last
        // two.
        std::memcpy(o, kBase64Pairs.pairs[group >> 12].data(), 2);
        std::memcpy(o + 2, kBase64Pairs.pairs[group & 0xFFF].data(), 2);
        o += 4;
    }
    const std::size_t rest = size - i;
    if (rest > 0) {
        // Missing bytes count as zero. One leftover byte gives two characters and "==", and two
        // leftover bytes give three characters and "=".
        const std::uint32_t group =
            (std::uint32_t{in[i]} << 16) | (rest == 2 ? std::uint32_t{in[i + 1]} << 8 : 0u);
        o[0] = kBase64Alphabet[(group >> 18) & 63];
        o[1] = kBase64Alphabet[(group >> 12) & 63];
        o[2] = rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        o[3] = '=';
    }
    return out;
}

std::string base64Encode(const Bytes& bytes) {
    return base64Encode(textView(bytes));
}

void appendPercentEncoded(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    // Room for the worst case plus one spare word, so every byte can be written as four.
    out.resize(start + text.size() * 3 + 4);
    char* o = out.data() + start;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Four bytes are always copied, but o advances only 1 or 3. The spare room keeps the last
        // copy inside the string.
        std::memcpy(o, kPercent.text[b].data(), 4);
        o += kPercent.length[b];
    }
    // Trims the string to the bytes actually written.
    out.resize(static_cast<std::size_t>(o - out.data()));
}

std::string percentEncode(std::string_view text) {
    std::string out;
    appendPercentEncoded(out, text);
    return out;
}

}  // namespace lumora
