/*
 * Checks decodeResponseText against a table of byte inputs and their expected strings. The decoder
 * reads UTF-8 only up to the first zero byte and puts U+FFFD in place of bad or cut-off sequences.
 * Anything after the zero byte, bad bytes included, never reaches the result.
 */
#include "net/response_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/bytes.h"

namespace lumora {
namespace {

// One decoding case: the name is also the generated test name, so it must be unique and a valid
// test identifier.
struct DecodeCase {
    const char* name;
    Bytes bytes;
    std::string expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeResponseTextTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeResponseTextTest, ReadsUtf8UpToTheFirstZeroByte) {
    EXPECT_EQ(decodeResponseText(GetParam().bytes), GetParam().expected);
}

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The cases show that an overlong pair gives one replacement per byte, while a sequence cut off by
// the end of input gives a single replacement.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeResponseTextTest,
    ::testing::Values(
        DecodeCase{"Empty", {}, ""},
        DecodeCase{"Ascii", bytesOf(R"({"words":"ok"})"), R"({"words":"ok"})"},
        DecodeCase{"ChineseUtf8", Bytes{0xE8, 0xAF, 0x86, 0xE5, 0x88, 0xAB}, "识别"},
        DecodeCase{"InvalidByteReplaced", Bytes{'a', 0xFF, 'b'}, "a" + kReplacement + "b"},
        // An overlong encoding of the zero byte is no zero byte and no character.
        DecodeCase{"OverlongZeroReplaced", Bytes{'a', 0xC0, 0x80, 'b'},
                   "a" + kReplacement + kReplacement + "b"},
        DecodeCase{"TruncatedSequenceAtEnd", Bytes{'x', 0xE8, 0xAF}, "x" + kReplacement},
        DecodeCase{"ZeroByteEndsTheText", Bytes{'a', 'b', 0x00, 'c', 'd'}, "ab"},
        DecodeCase{"ZeroByteAfterChinese", Bytes{0xE8, 0xAF, 0x86, 0x00, 0xE5, 0x88, 0xAB}, "识"},
        DecodeCase{"LeadingZeroByte", Bytes{0x00, 'a'}, ""},
        DecodeCase{"InvalidByteAfterZeroIgnored", Bytes{'a', 0x00, 0xFF}, "a"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora
