#include "base/encoding.h"

#include <gtest/gtest.h>

#include "support/escaped_text.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace lumora {
namespace {

struct EncodeCase {
    std::string_view input;
    std::string_view expected;
};

using test::escaped;

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << escaped(c.input);
}

// Bit-at-a-time base64: slow and obviously right, to compare the table-driven encoder against.
std::string referenceBase64(std::string_view bytes) {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : bytes) {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += alphabet[(bits >> count) & 63];
        }
    }
    if (count > 0) {
        out += alphabet[(bits << (6 - count)) & 63];
    }
    while (out.size() % 4 != 0) {
        out += '=';
    }
    return out;
}

// Every byte value appears, in an order that is not a simple ramp.
std::string mixedBytes(std::size_t size, std::uint32_t seed) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

class Base64Vectors : public testing::TestWithParam<EncodeCase> {};

TEST_P(Base64Vectors, EncodesRfc4648Vector) {
    EXPECT_EQ(base64Encode(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Vectors,
                         testing::Values(EncodeCase{"", ""}, EncodeCase{"f", "Zg=="},
                                         EncodeCase{"fo", "Zm8="}, EncodeCase{"foo", "Zm9v"},
                                         EncodeCase{"foob", "Zm9vYg=="},
                                         EncodeCase{"fooba", "Zm9vYmE="},
                                         EncodeCase{"foobar", "Zm9vYmFy"}));

TEST(Base64Encode, UsesPlusAndSlashForTheLastTwoDigits) {
    EXPECT_EQ(base64Encode(std::string_view("\xFB\xFF\xBF", 3)), "+/+/");
    EXPECT_EQ(base64Encode(std::string_view("\0\0\0", 3)), "AAAA");
}

TEST(Base64Encode, MatchesReferenceForEveryLengthUpTo300) {
    for (std::size_t size = 0; size <= 300; ++size) {
        const std::string bytes = mixedBytes(size, static_cast<std::uint32_t>(size));
        const std::string encoded = base64Encode(bytes);
        ASSERT_EQ(encoded, referenceBase64(bytes)) << "length " << size;
        ASSERT_EQ(encoded.size(), (size + 2) / 3 * 4) << "length " << size;
    }
}

TEST(Base64Encode, MatchesReferenceForImageSizedInput) {
    // Large inputs are encoded in pieces; sizes around powers of two and multiples of 3 and 64
    // put the joins and the last group in every position.
    for (const std::size_t size :
         {std::size_t{49151}, std::size_t{49152}, std::size_t{49153}, std::size_t{65536},
          std::size_t{98305}, std::size_t{1} << 20, (std::size_t{1} << 20) + 2}) {
        const std::string bytes = mixedBytes(size, static_cast<std::uint32_t>(size));
        ASSERT_EQ(base64Encode(bytes), referenceBase64(bytes)) << "length " << size;
    }
}

TEST(Base64Encode, ByteVectorGivesTheSameTextAsStringView) {
    const std::string bytes = mixedBytes(1000, 7);
    EXPECT_EQ(base64Encode(bytesOf(bytes)), base64Encode(std::string_view(bytes)));
}

// Byte at a time, straight from the rule.
std::string referencePercentEncode(std::string_view text) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-' || c == '~';
        if (keep) {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

// Kept letters with a byte to encode every `gap` bytes on average: from base64-like (1 in 32)
// to text that is mostly encoded.
std::string sprinkled(std::size_t size, std::uint32_t gap, std::uint32_t seed) {
    std::string text = mixedBytes(size, seed);
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : text) {
        state = state * 1664525u + 1013904223u;
        if ((state >> 8) % gap != 0) {
            c = static_cast<char>('a' + (state >> 24) % 26);
        }
    }
    return text;
}

class PercentEncodeCases : public testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncodeCases, Encodes) {
    EXPECT_EQ(percentEncode(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PercentEncodeCases,
    testing::Values(EncodeCase{"", ""}, EncodeCase{"a_b.c/d:e", "a_b.c%2Fd%3Ae"},
                    EncodeCase{"https://", "https%3A%2F%2F"},
                    EncodeCase{"https://aip.baidubce.com/rest/2.0/ocr/v1/general_basic",
                               "https%3A%2F%2Faip.baidubce.com%2Frest%2F2.0%2Focr%2Fv1%2Fgeneral_"
                               "basic"},
                    // Base64 digits other than letters and numbers.
                    EncodeCase{"+/=", "%2B%2F%3D"},
                    // Form separators must never pass through.
                    EncodeCase{"&?#%", "%26%3F%23%25"},
                    // Kept as they are: letters, digits and the unreserved marks.
                    EncodeCase{"AZaz09_.-~", "AZaz09_.-~"}, EncodeCase{"*", "%2A"},
                    EncodeCase{"a b", "a%20b"}, EncodeCase{"!'()", "%21%27%28%29"},
                    // Each UTF-8 byte on its own, upper-case hex.
                    EncodeCase{"识别", "%E8%AF%86%E5%88%AB"}, EncodeCase{"é", "%C3%A9"},
                    EncodeCase{std::string_view("\0\x7F\xFF", 3), "%00%7F%FF"}));

TEST(PercentEncode, EveryByteValueIsKeptOrEncodedWhereverItStands) {
    // Each byte value at every offset of a run long enough to be taken in blocks.
    for (unsigned b = 0; b < 256; ++b) {
        for (std::size_t at = 0; at < 200; at += 7) {
            std::string text(300, 'k');
            text[at] = static_cast<char>(b);
            ASSERT_EQ(percentEncode(text), referencePercentEncode(text))
                << "byte " << b << " at " << at;
        }
    }
}

TEST(PercentEncode, MatchesReferenceForEveryLengthAndDensity) {
    for (std::size_t size = 0; size <= 400; ++size) {
        for (const std::uint32_t gap : {1u, 2u, 5u, 32u, 1000u}) {
            const std::string text = sprinkled(size, gap, static_cast<std::uint32_t>(size));
            ASSERT_EQ(percentEncode(text), referencePercentEncode(text))
                << "length " << size << ", gap " << gap;
        }
    }
}

TEST(PercentEncode, MatchesReferenceForLargeInput) {
    // Large inputs are encoded in pieces: a base64 text, and texts that grow by half, by two and
    // a half and by three times.
    std::string chinese;
    while (chinese.size() < 200000) {
        chinese += "识别结果：";
    }
    for (const std::string& text : {base64Encode(mixedBytes(300000, 11)), sprinkled(200000, 3, 5),
                                    mixedBytes(200000, 6), chinese}) {
        ASSERT_EQ(percentEncode(text), referencePercentEncode(text)) << "length " << text.size();
    }
}

TEST(PercentEncode, Base64OfOneByteEndsWithTwoEncodedPads) {
    const std::string encoded = percentEncode(base64Encode(std::string_view("x")));
    EXPECT_EQ(encoded, "eA%3D%3D");
}

TEST(AppendPercentEncoded, KeepsWhatIsAlreadyThere) {
    const std::string prefix = "image=data%3Aimage%2Fpng%3Bbase64%2C";
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{127},
                                   std::size_t{128}, std::size_t{129}, std::size_t{100000}}) {
        const std::string text = sprinkled(size, 32, 9);
        std::string out = prefix;
        appendPercentEncoded(out, text);
        ASSERT_EQ(out, prefix + referencePercentEncode(text)) << "length " << size;
    }
}

TEST(AppendPercentEncoded, BuildsAFormBodyFromSeveralPieces) {
    std::string body = "image=";
    appendPercentEncoded(body, base64Encode(std::string_view("\xFB\xFF", 2)));
    body += "&type=";
    appendPercentEncoded(body, "https://ai.baidu.com/x");
    EXPECT_EQ(body, "image=%2B%2F8%3D&type=https%3A%2F%2Fai.baidu.com%2Fx");
}

}  // namespace
}  // namespace lumora
