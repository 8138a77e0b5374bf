#include "base/codepage.h"

#include <cstdint>

#include "base/code_page_936.h"

namespace lumora {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// What a UTF-8 lead byte promises: the length of its sequence (0 when it is no lead byte) and the
// range its second byte must lie in.
struct LeadByte {
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

LeadByte leadByte(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (b >= 0xE0 && b <= 0xEF) {
        return {3, static_cast<unsigned char>(b == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(b == 0xED ? 0x9F : 0xBF)};
    }
    if (b >= 0xF0 && b <= 0xF4) {
        return {4, static_cast<unsigned char>(b == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(b == 0xF4 ? 0x8F : 0xBF)};
    }
    return {};
}

// How many bytes at `p`, the lead byte included, fit the sequence it starts.
std::size_t fittingBytes(const unsigned char* p, std::size_t left, const LeadByte& lead) {
    std::size_t n = 1;
    if (n < left && n < lead.length && p[n] >= lead.low && p[n] <= lead.high) {
        ++n;
        while (n < left && n < lead.length && p[n] >= 0x80 && p[n] <= 0xBF) {
            ++n;
        }
    }
    return n;
}

// Length of the valid UTF-8 sequence at `p`, or 0 when the bytes there do not start one.
std::size_t validSequenceLength(const unsigned char* p, std::size_t left) {
    if (p[0] < 0x80) {
        return 1;
    }
    const LeadByte lead = leadByte(p[0]);
    return lead.length != 0 && fittingBytes(p, left, lead) == lead.length ? lead.length : 0;
}

// Length of the maximal invalid subpart at `p`: the lead byte plus the continuation bytes that
// could still have belonged to it. Always at least 1.
std::size_t invalidSubpartLength(const unsigned char* p, std::size_t left) {
    const LeadByte lead = leadByte(p[0]);
    return lead.length == 0 ? 1 : fittingBytes(p, left, lead);
}

// The code point of a valid UTF-8 sequence of `length` bytes.
char32_t decodeSequence(const unsigned char* p, std::size_t length) {
    if (length == 1) {
        return p[0];
    }
    char32_t value = p[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        value = value << 6 | (p[i] & 0x3F);
    }
    return value;
}

void appendUtf8(std::string& out, char16_t character) {
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | character >> 6);
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | character >> 12);
        out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

}  // namespace

std::string sanitizeUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    std::size_t runStart = 0;
    while (i < size) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = validSequenceLength(p + i, size - i);
        if (length > 0) {
            i += length;
            continue;
        }
        out.append(bytes.substr(runStart, i - runStart));
        out.append(kReplacement);
        i += invalidSubpartLength(p + i, size - i);
        runStart = i;
    }
    out.append(bytes.substr(runStart));
    return out;
}

Bytes convertUtf8ToGbk(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    Bytes out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        if (p[i] < 0x80) {
            out.push_back(p[i++]);
            continue;
        }
        const std::size_t length = validSequenceLength(p + i, size - i);
        if (length == 0) {
            out.push_back('?');
            i += invalidSubpartLength(p + i, size - i);
            continue;
        }
        const char32_t character = decodeSequence(p + i, length);
        i += length;
        // Characters beyond the BMP (the tag characters among them) are all missing.
        const std::uint16_t bytes =
            character <= 0xFFFF ? codePage936BytesOf(static_cast<char16_t>(character)) : 0;
        if (bytes == 0) {
            out.push_back('?');
        } else if (bytes < 0x100) {
            out.push_back(static_cast<unsigned char>(bytes));
        } else {
            out.push_back(static_cast<unsigned char>(bytes >> 8));
            out.push_back(static_cast<unsigned char>(bytes & 0xFF));
        }
    }
    return out;
}

std::string convertGbkToUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::string out;
    out.reserve(size + size / 2);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char byte = p[i];
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
        } else if (!isCodePage936Lead(byte)) {
            appendUtf8(out, codePage936SingleByte(byte));
            ++i;
        } else if (i + 1 < size && isCodePage936Trail(p[i + 1])) {
            appendUtf8(out, codePage936Pair(byte, p[i + 1]));
            i += 2;
        } else {
            // A lead byte without its trail: the byte after it is read on its own.
            out.append(kReplacement);
            ++i;
        }
    }
    return out;
}

std::string convertGbkToUtf8(const Bytes& bytes) {
    return convertGbkToUtf8(textView(bytes));
}

}  // namespace lumora
