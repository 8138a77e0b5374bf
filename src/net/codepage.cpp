#include "net/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace lumora {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kEuroSign = "\xE2\x82\xAC";

// An iconv descriptor. Opening one costs far more than a short conversion, so each thread keeps
// one per direction and returns it to its initial state before every use.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

    // Converts as much as it can; returns false with `in` at the first byte it cannot take.
    bool convert(const char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[4096];
        while (inLeft > 0) {
            char* o = buffer;
            std::size_t outLeft = sizeof buffer;
            char* source = const_cast<char*>(in);
            const std::size_t done = iconv(cd_, &source, &inLeft, &o, &outLeft);
            // Read before the append below, whose allocation may change it.
            const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
            in = source;
            out.append(buffer, static_cast<std::size_t>(o - buffer));
            if (error != 0 && error != E2BIG) {
                reset();
                return false;
            }
        }
        return true;
    }

  private:
    iconv_t cd_;
};

// Length of the valid UTF-8 sequence at `p`, or 0 when the bytes there do not start one.
std::size_t validSequenceLength(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    if (b < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) {
            low = 0xA0;
        } else if (b == 0xED) {
            high = 0x9F;
        }
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) {
            low = 0x90;
        } else if (b == 0xF4) {
            high = 0x8F;
        }
    } else {
        return 0;
    }
    if (left < length) {
        return 0;
    }
    if (p[1] < low || p[1] > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Length of the maximal invalid subpart at `p`: the lead byte plus the continuation bytes that
// could still have belonged to it. Always at least 1.
std::size_t invalidSubpartLength(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    std::size_t expected = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        expected = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        expected = 3;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        expected = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 1;
    }
    std::size_t n = 1;
    if (n < left && n < expected && p[n] >= low && p[n] <= high) {
        ++n;
        while (n < left && n < expected && p[n] >= 0x80 && p[n] <= 0xBF) {
            ++n;
        }
    }
    return n;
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
    thread_local Converter converter("GBK", "UTF-8");
    std::string out;
    if (!converter.valid()) {
        return {};
    }
    converter.reset();
    const char* in = text.data();
    std::size_t left = text.size();
    while (!converter.convert(in, left, out)) {
        // Skip the character GBK lacks (or the bad byte) and stand a "?" in its place.
        const auto* p = reinterpret_cast<const unsigned char*>(in);
        std::size_t skip = validSequenceLength(p, left);
        if (skip == 0) {
            skip = invalidSubpartLength(p, left);
        }
        out += '?';
        in += skip;
        left -= skip;
    }
    return bytesOf(out);
}

std::string convertGbkToUtf8(std::string_view bytes) {
    thread_local Converter converter("UTF-8", "GB18030");
    std::string out;
    if (!converter.valid()) {
        return sanitizeUtf8(bytes);
    }
    converter.reset();
    const char* in = bytes.data();
    std::size_t left = bytes.size();
    while (!converter.convert(in, left, out)) {
        // Code page 936 has the euro sign as the single byte 0x80, which GB18030 gave up. Where
        // the converter stops at it, it is a byte on its own: 0x80 only trails after a lead byte.
        out.append(static_cast<unsigned char>(*in) == 0x80 ? kEuroSign : kReplacement);
        ++in;
        --left;
    }
    return out;
}

std::string convertGbkToUtf8(const Bytes& bytes) {
    return convertGbkToUtf8(textView(bytes));
}

}  // namespace lumora
