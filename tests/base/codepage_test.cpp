#include "base/codepage.h"

#include <gtest/gtest.h>

#include "support/escaped_text.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lumora {
namespace {

struct ConversionCase {
    std::string_view input;
    std::string_view expected;
};

using test::escaped;

void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << escaped(c.input);
}

std::string asText(const Bytes& bytes) {
    return std::string(textView(bytes));
}

std::string utf8Of(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Splits valid UTF-8 into its characters.
std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.emplace_back(text.substr(i, length));
        i += length;
    }
    return out;
}

class Utf8ToGbk : public testing::TestWithParam<ConversionCase> {};

TEST_P(Utf8ToGbk, Converts) {
    EXPECT_EQ(asText(convertUtf8ToGbk(GetParam().input)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToGbk,
    testing::Values(ConversionCase{"", ""}, ConversionCase{"abc 123\r\n", "abc 123\r\n"},
                    ConversionCase{"中文", "\xD6\xD0\xCE\xC4"},
                    ConversionCase{"识别结果", "\xCA\xB6\xB1\xF0\xBD\xE1\xB9\xFB"},
                    // The full-width colon of the result files.
                    ConversionCase{"：", "\xA3\xBA"},
                    ConversionCase{"OCR识别1",
                                   "OCR\xCA\xB6\xB1\xF0"
                                   "1"},
                    // Code page 936's single-byte euro sign.
                    ConversionCase{"€", "\x80"},
                    // Characters GBK lacks: one "?" each, the rest kept.
                    ConversionCase{"a😀b", "a?b"}, ConversionCase{"中😀😀文", "\xD6\xD0??\xCE\xC4"},
                    ConversionCase{"กข", "??"},
                    // Bytes that are not UTF-8: one "?" per maximal invalid subpart.
                    ConversionCase{"a\xFF"
                                   "b",
                                   "a?b"},
                    ConversionCase{"\xC0\xAF", "??"}, ConversionCase{"\xED\xA0\x80", "???"},
                    ConversionCase{"中\xE6", "\xD6\xD0?"}, ConversionCase{"\xE6\x96z", "?z"},
                    ConversionCase{"\xF0\x9F\x98", "?"}));

class GbkToUtf8 : public testing::TestWithParam<ConversionCase> {};

TEST_P(GbkToUtf8, Converts) {
    EXPECT_EQ(convertGbkToUtf8(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GbkToUtf8,
    testing::Values(ConversionCase{"", ""}, ConversionCase{"abc\r\n", "abc\r\n"},
                    ConversionCase{"\xD6\xD0\xCE\xC4", "中文"},
                    ConversionCase{"\xB2\xCE\xCA\xFD=\xD5\xE6", "参数=真"},
                    // A file written on a Chinese Windows may carry the euro sign.
                    ConversionCase{"\x80", "€"}, ConversionCase{"5\x80", "5€"},
                    // Windows reads 0xFF as a private-use character.
                    ConversionCase{"\xFF", "\xEF\xA3\xB5"},
                    ConversionCase{"\xD6\xD0\xFF\xCE\xC4", "中\xEF\xA3\xB5文"},
                    // A lead byte without its trail: one U+FFFD, the next byte read on its own.
                    ConversionCase{"a\xD6", "a\xEF\xBF\xBD"},
                    ConversionCase{"\x81 x", "\xEF\xBF\xBD x"},
                    // GB18030's four-byte codes are not code page 936.
                    ConversionCase{"\x81\x30\x81\x30",
                                   "\xEF\xBF\xBD"
                                   "0\xEF\xBF\xBD"
                                   "0"}));

TEST(GbkToUtf8, ByteVectorGivesTheSameTextAsStringView) {
    EXPECT_EQ(convertGbkToUtf8(bytesOf("\xD6\xD0\x80")), "中€");
}

TEST(GbkConverters, KeptPerThreadAndCleanAfterAFailedCharacter) {
    // Each thread converts its own texts, with characters GBK lacks in between: no conversion
    // sees another's state or the state a refused character left behind.
    auto convertMany = [](const std::string& text, const std::string& gbk, int* wrong) {
        for (int i = 0; i < 500; ++i) {
            if (textView(convertUtf8ToGbk(text + "\xF0\x9F\x98\x80")) != gbk + "?" ||
                convertGbkToUtf8(gbk) != text) {
                ++*wrong;
            }
        }
    };
    int wrong[3] = {};
    std::thread a(convertMany, "中文", "\xD6\xD0\xCE\xC4", &wrong[0]);
    std::thread b(convertMany, "识别结果", "\xCA\xB6\xB1\xF0\xBD\xE1\xB9\xFB", &wrong[1]);
    convertMany("abc", "abc", &wrong[2]);
    a.join();
    b.join();
    EXPECT_EQ(wrong[0] + wrong[1] + wrong[2], 0);
}

TEST(GbkRoundTrip, EveryBmpCharacterComesBackAsItselfOrAsQuestionMark) {
    std::string text;
    for (char32_t cp = 0x20; cp < 0x10000; ++cp) {
        if (cp == '?' || (cp >= 0xD800 && cp < 0xE000)) {
            continue;
        }
        text += utf8Of(cp);
    }
    const std::vector<std::string> before = characters(text);
    const std::vector<std::string> after = characters(convertGbkToUtf8(convertUtf8ToGbk(text)));
    ASSERT_EQ(after.size(), before.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (after[i] == before[i]) {
            ++kept;
        } else {
            EXPECT_EQ(after[i], "?") << "character " << before[i];
        }
    }
    // GBK holds over 21,000 characters; a converter that lost most of them would still pass the
    // loop above.
    EXPECT_GT(kept, 21000u);
}

TEST(GbkRoundTrip, EveryUnifiedIdeographOfGbkSurvives) {
    std::string text;
    for (char32_t cp = 0x4E00; cp <= 0x9FA5; ++cp) {
        text += utf8Of(cp);
    }
    const Bytes gbk = convertUtf8ToGbk(text);
    EXPECT_EQ(gbk.size(), (0x9FA5 - 0x4E00 + 1) * 2u);
    EXPECT_EQ(convertGbkToUtf8(gbk), text);
}

// A code page 936 code and the character Windows reads it as.
struct CodePageCharacter {
    std::string_view bytes;
    char32_t character;
    std::string_view name;
};

void PrintTo(const CodePageCharacter& c, std::ostream* os) {
    *os << c.name;
}

class CodePage936AsWindowsHasIt : public testing::TestWithParam<CodePageCharacter> {};

TEST_P(CodePage936AsWindowsHasIt, ReadsAndWritesTheSameCharacter) {
    EXPECT_EQ(convertGbkToUtf8(GetParam().bytes), utf8Of(GetParam().character));
    EXPECT_EQ(asText(convertUtf8ToGbk(utf8Of(GetParam().character))), GetParam().bytes);
}

// Where GBK readings differ, Windows has private-use characters for the codes GBK left open.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodePage936AsWindowsHasIt,
    testing::Values(CodePageCharacter{"\x80", 0x20AC, "euro_sign_single_byte"},
                    CodePageCharacter{"\xFF", 0xF8F5, "byte_FF"},
                    CodePageCharacter{"\xA1\xA4", 0x00B7, "middle_dot_A1A4"},
                    CodePageCharacter{"\xA1\xAA", 0x2014, "em_dash_A1AA"},
                    CodePageCharacter{"\xA8\xBF", 0xE7C8, "A8BF"},
                    CodePageCharacter{"\xA8\xBC", 0xE7C7, "A8BC"},
                    CodePageCharacter{"\xA6\xD9", 0xE78D, "vertical_form_A6D9"},
                    CodePageCharacter{"\xA6\xF3", 0xE796, "vertical_form_A6F3"},
                    CodePageCharacter{"\xFE\x50", 0xE815, "radical_FE50"},
                    CodePageCharacter{"\xFE\x4F", 0xFA29, "FE4F"},
                    CodePageCharacter{"\xAA\xA1", 0xE000, "user_defined_AAA1"},
                    CodePageCharacter{"\xA1\x40", 0xE4C6, "user_defined_A140"},
                    CodePageCharacter{"\xFE\xFE", 0xE4C5, "user_defined_FEFE"}),
    [](const testing::TestParamInfo<CodePageCharacter>& info) {
        return std::string(info.param.name);
    });

TEST(CodePage936AsWindowsHasIt, EveryTwoByteCodeIsOneCharacterWrittenBackAsTheSameBytes) {
    std::size_t codes = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string text = convertGbkToUtf8(code);
            ASSERT_EQ(characters(text).size(), 1u) << escaped(code);
            ASSERT_NE(text, "\xEF\xBF\xBD") << escaped(code);
            ASSERT_EQ(asText(convertUtf8ToGbk(text)), code) << escaped(text);
            ++codes;
        }
    }
    EXPECT_EQ(codes, 126u * 190u);
}

TEST(CodePage936AsWindowsHasIt, EverySingleByteIsWrittenBackAsItself) {
    for (unsigned byte = 0; byte < 0x100; ++byte) {
        if (byte >= 0x81 && byte <= 0xFE) {
            continue;  // lead bytes
        }
        const std::string code(1, static_cast<char>(byte));
        EXPECT_EQ(asText(convertUtf8ToGbk(convertGbkToUtf8(code))), code) << escaped(code);
    }
}

TEST(CodePage936AsWindowsHasIt, CharactersItLacksBecomeOneQuestionMarkEach) {
    // Later GB18030 readings of codes Windows keeps private, the Japanese middle dot, and every
    // tag character: each one "?", nothing dropped.
    std::string text = "a";
    std::size_t missing = 0;
    for (const char32_t character : {0x01F9, 0x1E3F, 0xFE10, 0x2E81, 0x30FB}) {
        text += utf8Of(character);
        ++missing;
    }
    for (char32_t tag = 0xE0000; tag <= 0xE007F; ++tag) {
        text += utf8Of(tag);
        ++missing;
    }
    text += "b";
    EXPECT_EQ(asText(convertUtf8ToGbk(text)), "a" + std::string(missing, '?') + "b");
}

class SanitizeUtf8 : public testing::TestWithParam<ConversionCase> {};

TEST_P(SanitizeUtf8, Replaces) {
    EXPECT_EQ(sanitizeUtf8(GetParam().input), GetParam().expected);
}

#define FFFD "\xEF\xBF\xBD"

INSTANTIATE_TEST_SUITE_P(
    Table, SanitizeUtf8,
    testing::Values(
        ConversionCase{"", ""},
        // Valid text is unchanged, including the edges of each length and an embedded zero.
        ConversionCase{"中文 abc 😀", "中文 abc 😀"},
        ConversionCase{std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
        ConversionCase{"\xC2\x80\xDF\xBF", "\xC2\x80\xDF\xBF"},
        ConversionCase{"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
                       "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"},
        ConversionCase{"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        // Overlong forms: the lead byte cannot start them, so every byte stands alone.
        ConversionCase{"\xC0\xAF", FFFD FFFD}, ConversionCase{"\xC1\xBF", FFFD FFFD},
        ConversionCase{"\xE0\x80\xAF", FFFD FFFD FFFD},
        ConversionCase{"\xF0\x80\x80\xAF", FFFD FFFD FFFD FFFD},
        // Surrogates and code points above U+10FFFF.
        ConversionCase{"\xED\xA0\x80", FFFD FFFD FFFD},
        ConversionCase{"\xED\xBF\xBF", FFFD FFFD FFFD},
        ConversionCase{"\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD},
        ConversionCase{"\xF5\x80\x80\x80", FFFD FFFD FFFD FFFD},
        // Bytes that never appear in UTF-8, and stray continuation bytes.
        ConversionCase{"\xFE\xFF", FFFD FFFD}, ConversionCase{"\x80", FFFD},
        ConversionCase{"a\x80\xBF"
                       "b",
                       "a" FFFD FFFD "b"},
        // Truncated sequences: the started part is one maximal subpart, one U+FFFD.
        ConversionCase{"\xC2", FFFD}, ConversionCase{"\xE4\xB8", FFFD},
        ConversionCase{"\xF0\x9F\x98", FFFD}, ConversionCase{"\xE4\xB8z", FFFD "z"},
        ConversionCase{"\xF0\x9F\x98\xE4\xB8\xAD", FFFD "中"},
        ConversionCase{"\xE4\xB8\xE4\xB8", FFFD FFFD},
        // The worked example of maximal subparts from the Unicode Standard, chapter 3.
        ConversionCase{"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                       "a" FFFD FFFD FFFD "b" FFFD "c" FFFD FFFD "d"}));

#undef FFFD

}  // namespace
}  // namespace lumora
