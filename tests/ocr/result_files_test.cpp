// The result files: where they go, how they are named, their encoding and how the increment
// option makes them grow.

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <string>
#include <string_view>

#include "base/file_io.h"
#include "ocr/control_names.h"
#include "ocr/general_recognition.h"
#include "ocr/result_output.h"
#include "ocr/service.h"
#include "support/escaped_text.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

// kGeneralLines as GBK bytes and as UTF-8 bytes.
constexpr std::string_view kGeneralGbk = " TSINGTAO\r\n\xc7\xe0\x8d\x75\xee\xa2\xbe\xc6\r\n";
constexpr std::string_view kGeneralUtf8 =
    " TSINGTAO\r\n\xe9\x9d\x92\xe5\xb3\xb6\xe7\x9d\xa5\xe9\x85\x92\r\n";

// With the save box checked, every recognition writes a result file.
class ResultFiles : public RecognitionTest {
  protected:
    ResultFiles() { ui_.setChecked(control::kSaveResultBox, true); }

    // The only result file, by name and content.
    std::pair<std::string, std::string> onlyFile() const {
        const std::vector<std::string> names = resultFileNames();
        EXPECT_EQ(names.size(), 1u);
        // When there is no file, the expectation above has already failed. An empty pair lets the
        // test go on without indexing past the end.
        if (names.empty()) {
            return {};
        }
        return {names[0], readRaw(resultFolder() / pathFromUtf8(names[0]))};
    }
};

struct NameCase {
    const char* name;
    bool kindPrefixBox;
    bool symbolBox;
    bool timestampBox;
    // The prefix state holds before the run. It shows what an unchecked type box leaves in place.
    std::string_view prefixBefore;
    std::string_view expectedHead;  // the name up to the time stamp
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultFileName : public ResultFiles, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ResultFileName, JoinsPrefixStemSymbolTimeStampInTheResultFolder) {
    const NameCase& c = GetParam();
    ui_.setChecked(control::kKindPrefixBox, c.kindPrefixBox);
    ui_.setChecked(control::kSymbolBox, c.symbolBox);
    ui_.setChecked(control::kTimestampBox, c.timestampBox);
    state_.resultFilePrefix = c.prefixBefore;

    // The recognition happens between these two readings, so a whole-second stamp must fall
    // between them, both ends included.
    const std::time_t before = std::time(nullptr);
    recognizeGeneralFile(context_, writeImage("777.png", "x"));
    const std::time_t after = std::time(nullptr);

    const auto [name, content] = onlyFile();
    EXPECT_EQ(content, kGeneralGbk);
    ASSERT_TRUE(name.starts_with(c.expectedHead)) << name;
    ASSERT_TRUE(name.ends_with(".txt")) << name;
    // Whatever lies between the expected head and ".txt". For example "普通识别_777.png：" followed by
    // ten digits and ".txt" gives those ten digits.
    const std::string stamp =
        name.substr(c.expectedHead.size(), name.size() - c.expectedHead.size() - 4);
    if (c.timestampBox) {
        // Unix time in seconds, whatever the time zone.
        ASSERT_EQ(stamp.size(), 10u) << name;
        const long long seconds = std::stoll(stamp);
        EXPECT_GE(seconds, static_cast<long long>(before));
        EXPECT_LE(seconds, static_cast<long long>(after));
    } else {
        EXPECT_EQ(stamp, "");
    }
    // After the run, the symbol held in state follows the symbol box: "：" when it is checked,
    // empty when it is not.
    EXPECT_EQ(state_.resultFileSymbol, c.symbolBox ? "：" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResultFileName,
    ::testing::Values(NameCase{"AllParts", true, true, true, "", "普通识别_777.png："},
                      // Unchecking the type box keeps whatever prefix was set last.
                      NameCase{"NoTypeFirstTime", false, true, true, "", "777.png："},
                      NameCase{"NoTypeKeepsLastPrefix", false, true, true, "身份证_",
                               "身份证_777.png："},
                      // Unchecking the symbol box forgets the symbol.
                      NameCase{"NoSymbol", true, false, true, "", "普通识别_777.png"},
                      NameCase{"NoTimeStamp", true, true, false, "", "普通识别_777.png："}),
    [](const auto& info) { return std::string(info.param.name); });

// Only one image is recognized here, so the new folder holds exactly one file.
TEST_F(ResultFiles, TheResultFolderIsInTheRunDirectory) {
    recognizeGeneralFile(context_, writeImage("777.png", "x"));
    EXPECT_EQ(resultFolder(), runDirectory_ / "文字识别结果");
    EXPECT_EQ(resultFileNames().size(), 1u);
}

// ansiAfter is the ANSI box's state after the run, which can differ from ansiBox.
struct EncodingCase {
    const char* name;
    bool utf8Box;
    bool ansiBox;
    std::string_view expectedBytes;
    bool ansiAfter;
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultEncoding : public ResultFiles, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(ResultEncoding, WritesGbkOrUtf8WithoutByteOrderMark) {
    const EncodingCase& c = GetParam();
    ui_.setChecked(control::kUtf8Box, c.utf8Box);
    ui_.setChecked(control::kAnsiBox, c.ansiBox);

    recognizeGeneralFile(context_, writeImage("777.png", "x"));

    // onlyFile also checks that there is one file only, so in the Both case the GBK file must not
    // remain beside the UTF-8 one.
    EXPECT_EQ(onlyFile().second, c.expectedBytes);
    EXPECT_EQ(ui_.isChecked(control::kAnsiBox), c.ansiAfter);
    EXPECT_EQ(ui_.isChecked(control::kUtf8Box), c.utf8Box);
}

INSTANTIATE_TEST_SUITE_P(Table, ResultEncoding,
                         ::testing::Values(
                             // Neither box: ANSI is checked, visibly, and used.
                             EncodingCase{"NeitherBox", false, false, kGeneralGbk, true},
                             EncodingCase{"Ansi", false, true, kGeneralGbk, true},
                             EncodingCase{"Utf8", true, false, kGeneralUtf8, false},
                             // Both: the UTF-8 file is the one that remains.
                             EncodingCase{"Both", true, true, kGeneralUtf8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the stamp off, each mode writes the same three names. The second pass therefore overwrites
// the first pass's files, and the names still number three.
TEST_F(ResultFiles, IncrementalSavingGrowsEachFileByTheImagesBefore) {
    ui_.setChecked(control::kTimestampBox, false);
    for (const bool incremental : {true, false}) {
        SCOPED_TRACE(incremental ? "incremental" : "each on its own");
        ui_.setChecked(control::kIncrementalSaveBox, incremental);
        // Cleared before each mode, so the separate pass does not start from the text the
        // incremental pass built up.
        state_.resultText.clear();
        for (const std::string_view stem : {"a", "b", "c"}) {
            // Each image gets its own line, "a1", "b1" or "c1", so a file's content shows which
            // images it covers.
            service_.server.answer(std::string(service::kDemoPath), 200,
                                   answers::demoResult({std::string(stem) + "1"}));
            recognizeGeneralFile(context_, writeImage(std::string(stem) + ".png", "x"));
        }

        EXPECT_EQ(resultFileNames(),
                  (std::vector<std::string>{"普通识别_a.png：.txt", "普通识别_b.png：.txt",
                                            "普通识别_c.png：.txt"}));
        const auto file = [&](std::string_view name) {
            return readRaw(resultFolder() / pathFromUtf8(name));
        };
        EXPECT_EQ(file("普通识别_a.png：.txt"), "a1\r\n");
        // Incremental saving appends each image to the text of the images before it. For example
        // c's file holds three lines, a1, b1 and c1.
        EXPECT_EQ(file("普通识别_b.png：.txt"), incremental ? "a1\r\nb1\r\n" : "b1\r\n");
        EXPECT_EQ(file("普通识别_c.png：.txt"), incremental ? "a1\r\nb1\r\nc1\r\n" : "c1\r\n");
    }
}

TEST_F(ResultFiles, WebImageStemIsHostSymbolAndTail) {
    ui_.setChecked(control::kTimestampBox, false);
    ui_.setChecked(control::kSymbolBox, false);
    useKeyMode();
    state_.accessToken = answers::kTokenValue;

    // The stem takes the symbol before saving forgets it; the next web image has none.
    recognizeGeneralUrl(context_, "http://img.example.com/photos/photo.jpg");
    recognizeGeneralUrl(context_, "http://img.example.com/photos/photo.jpg");

    EXPECT_EQ(resultFileNames(),
              (std::vector<std::string>{"普通识别_img.example.comto.jpg.txt",
                                        "普通识别_img.example.com：to.jpg.txt"}));
}

struct StemCase {
    std::string_view kind;
    std::string_view source;
    std::string_view symbol;
    std::string_view expected;
};

// escaped keeps a NUL or a quote in a source or symbol readable in the test's output.
void PrintTo(const StemCase& c, std::ostream* os) {
    *os << escaped(c.source) << " with " << escaped(c.symbol);
}

// No fixture here: the stem rule is a plain function of the kind, the source and the symbol.
class ResultFileStem : public ::testing::TestWithParam<StemCase> {};

TEST_P(ResultFileStem, FollowsTheSourceRule) {
    EXPECT_EQ(resultFileStemFor(GetParam().kind, GetParam().source, GetParam().symbol),
              GetParam().expected);
}

// The two NUL cases give their lengths, 19 and 16, so that each string_view keeps the NUL and the
// bytes after it instead of stopping at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, ResultFileStem,
    ::testing::Values(
        // A file: its name with the extension, after either separator.
        StemCase{kSourceLocal, "/home/u/pics/777.png", "：", "777.png"},
        StemCase{kSourceLocal, "C:\\图片\\777.png", "：", "777.png"},
        StemCase{kSourceLocal, "777.png", "：", "777.png"},
        // A web image: host, symbol, the extension with its dot and the two characters before.
        StemCase{kSourceWeb, "http://h/photo.jpg", "：", "h：to.jpg"},
        StemCase{kSourceWeb, "http://h/图片.png", "：", "h：图片.png"},
        // "/" becomes "-"; "?" and the other characters a file name cannot hold go.
        StemCase{kSourceWeb, "https://img.example.com/a/photo.jpg?x=1", "：",
                 "img.example.com：to.jpgx=1"},
        StemCase{kSourceWeb, "http://h/a.b/cd", "-", "h--a.b-cd"},
        StemCase{kSourceWeb, "http://127.0.0.1:8080/x<*>.gif", "'\"", "127.0.0.18080.gif"},
        StemCase{kSourceWeb, "http://h/photo.jpg", "a/b\\c", "ha-bcto.jpg"},
        // A NUL goes too, rather than cutting the name short.
        StemCase{kSourceWeb, std::string_view("http://h/photo\0.jpg", 19), "：", "h：o.jpg"},
        StemCase{kSourceLocal, std::string_view("/home/u/a\0b.png", 16), "：", "ab.png"}));

// Both path separators in a symbol become "-", so "/../../escape1" turns into "-..-..-escape1" and
// the name keeps no step out of the folder.
TEST_F(ResultFiles, ASymbolWithPathPartsStaysInTheResultFolder) {
    ui_.setChecked(control::kTimestampBox, false);
    const std::string image = writeImage("a.png", "x");
    for (const std::string_view symbol : {"/../../escape1", "\\..\\..\\escape2"}) {
        state_.resultFileSymbol = symbol;
        recognizeGeneralFile(context_, image);
    }

    EXPECT_EQ(resultFileNames(), (std::vector<std::string>{"普通识别_a.png-..-..-escape1.txt",
                                                           "普通识别_a.png-..-..-escape2.txt"}));
    // Both the run directory and its parent are checked, since a name with two ".." steps taken
    // from the result folder could land in either.
    for (const std::filesystem::path& folder : {runDirectory_, runDirectory_.parent_path()}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename().string().find("escape"), std::string::npos)
                << entry.path();
        }
    }
}

}  // namespace
}  // namespace lumora::test
