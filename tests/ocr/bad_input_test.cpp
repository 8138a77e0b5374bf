// Images and answers that are not what they should be: the recognition ends as an empty result,
// leaves no result file behind and takes no harm from the size or shape of what came back.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "ocr/control_names.h"
#include "ocr/general_recognition.h"
#include "ocr/service.h"
#include "support/stand_in_service.h"

namespace lumora::test {
namespace {

// Every BadInput case expects the output to be exactly the file header line followed by this line
// and its trailing blank line.
constexpr std::string_view kEmptyResultLine =
    "--------返回内容为空,请更换模式后重试或更换图片后重试\r\n\r\n";

// Missing leaves the path pointing at a file that is never written; Empty writes no bytes; Text
// writes non-image text; Png writes only the PNG signature.
enum class Image { Missing, Empty, Text, Png };
// Answers and Closes both serve the case's reply, Closes with one that drops the connection;
// Refuses points the hosts at deadAddress(), so no reply is registered.
enum class Server { Answers, Closes, Refuses };

// keyMode sends to the general endpoint with a preset token; otherwise the request goes to the
// demo endpoint.
struct BadCase {
    const char* name;
    bool keyMode;
    Image image;
    Server server;
    Reply reply;
    std::string_view sentImage;  // the image field as sent; unchecked when empty
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// The demo wraps the service error inside data, under an outer errno 0 and msg success, so the
// outer fields alone look like success; the case still expects an empty result.
const std::string kDemoImageError =
    R"({"errno":0,"msg":"success","data":{"error_code":216202,"error_msg":"image size error"}})";
const std::string kDemoFormatError =
    R"({"errno":0,"msg":"success","data":{"error_code":216201,"error_msg":"image format error"}})";
// Five MiB of one letter, which is neither JSON nor small; it must end the same way as any other
// bad answer.
const std::string kFiveMegabytesOfJunk(5 * 1024 * 1024, 'x');

// sentImage is compared only as a prefix of the sent body: in demo mode, the encoded data-URL
// prefix with nothing after it; in key mode, image= followed directly by the next field.
const BadCase kBadCases[] = {
    // An image that cannot be read is sent empty; the service's error shows as an empty result.
    {"MissingFileDemo", false, Image::Missing, Server::Answers, Reply::text(200, kDemoImageError),
     "image=data%3Aimage%2Fpng%3Bbase64%2C&image_url&"},
    {"MissingFileKey", true, Image::Missing, Server::Answers,
     Reply::text(200, std::string(answers::kImageSizeError)), "image=&language_type="},
    {"EmptyFileDemo", false, Image::Empty, Server::Answers, Reply::text(200, kDemoImageError),
     "image=data%3Aimage%2Fpng%3Bbase64%2C&image_url&"},
    {"EmptyFileKey", true, Image::Empty, Server::Answers,
     Reply::text(200, std::string(answers::kImageSizeError)), "image=&language_type="},
    {"TextFileDemo", false, Image::Text, Server::Answers, Reply::text(200, kDemoFormatError), ""},
    // Answers that are not JSON, or nothing at all.
    {"HtmlAnswerDemo", false, Image::Png, Server::Answers,
     Reply::text(502, "<html><body>502 Bad Gateway</body></html>"), ""},
    {"HtmlAnswerKey", true, Image::Png, Server::Answers,
     Reply::text(502, "<html><body>502 Bad Gateway</body></html>"), ""},
    {"EmptyAnswerKey", true, Image::Png, Server::Answers, Reply::text(200, ""), ""},
    {"JunkOfFiveMegabytesDemo", false, Image::Png, Server::Answers,
     Reply::text(200, kFiveMegabytesOfJunk), ""},
    {"CutShortDemo", false, Image::Png, Server::Answers,
     Reply::closeMidBody(R"({"errno":0,"msg":"success","data":{"words_result_num":2,)", 4096), ""},
    {"ClosedWithoutAnswerDemo", false, Image::Png, Server::Closes, Reply::closeMidBody("", 100),
     ""},
    {"ClosedWithoutAnswerKey", true, Image::Png, Server::Closes, Reply::closeMidBody("", 100), ""},
    {"ConnectionRefusedDemo", false, Image::Png, Server::Refuses, {}, ""},
    {"ConnectionRefusedKey", true, Image::Png, Server::Refuses, {}, ""},
};

class BadInput : public RecognitionTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInput, EndsAsAnEmptyResultWithoutAFile) {
    const BadCase& c = GetParam();
    ui_.setChecked(control::kSaveResultBox, true);
    if (c.keyMode) {
        useKeyMode();
        // A preset token means no token request is made, so the only request recorded is the
        // recognition.
        state_.accessToken = answers::kTokenValue;
    }
    const std::string_view path = c.keyMode ? service::kGeneralBasicPath : service::kDemoPath;
    // Both the API host and the demo host are redirected, because key rows and demo rows share
    // this branch.
    if (c.server == Server::Refuses) {
        const std::string dead = deadAddress();
        settings_.writeSetting(service::kHostSection, service::kApiHostKey, dead);
        settings_.writeSetting(service::kHostSection, service::kDemoHostKey, dead);
    } else {
        service_.server.answer(std::string(path), c.reply);
    }
    // The default path is never written, which is what the Missing rows rely on.
    std::string image = (runDirectory_ / "missing.png").string();
    if (c.image == Image::Empty) {
        image = writeImage("empty.png", "");
    } else if (c.image == Image::Text) {
        image = writeImage("notes.png", "这不是图片\r\n");
    } else if (c.image == Image::Png) {
        image = writeImage("a.png", "\x89PNG\r\n\x1a\n");
    }

    recognizeGeneralFile(context_, image);

    // An exact match: the header with the image path, then the empty-result line, and nothing else
    // on screen.
    EXPECT_EQ(ui_.output, "--------识别文件：" + image + "\r\n" + std::string(kEmptyResultLine));
    EXPECT_TRUE(resultFileNames().empty());
    EXPECT_EQ(state_.resultText, "");
    EXPECT_TRUE(ui_.messages.empty());
    // Only rows with a sentImage check the request body; the others check only the outcome.
    if (!c.sentImage.empty()) {
        ASSERT_EQ(service_.server.requestCount(), 1u);
        EXPECT_TRUE(service_.server.lastRequest().body.starts_with(c.sentImage))
            << service_.server.lastRequest().body;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OddItemsCase {
    const char* name;
    std::string items;  // the members of the result, without braces
    std::string_view expectedLines;
};

void PrintTo(const OddItemsCase& c, std::ostream* os) {
    *os << c.name;
}

class OddItems : public RecognitionTest, public ::testing::WithParamInterface<OddItemsCase> {};

// The same items are served bare to the key endpoint and nested under data to the demo endpoint;
// both shapes must give the same lines on screen and in the file.
TEST_P(OddItems, PrintWhatIsThereInBothShapes) {
    ui_.setChecked(control::kSaveResultBox, true);
    ui_.setChecked(control::kTimestampBox, false);
    const std::string image = writeImage("a.png", "x");
    for (const bool keyMode : {false, true}) {
        SCOPED_TRACE(keyMode ? "key mode" : "demo mode");
        // The output is cleared between modes; the result file keeps one name and must equal the
        // expected lines after each run, so the second run replaces it.
        ui_.output.clear();
        if (keyMode) {
            useKeyMode();
            state_.accessToken = answers::kTokenValue;
            service_.server.answer(std::string(service::kGeneralBasicPath), 200,
                                   "{" + GetParam().items + "}");
        } else {
            service_.server.answer(
                std::string(service::kDemoPath), 200,
                R"({"errno":0,"msg":"success","data":{)" + GetParam().items + "}}");
        }

        recognizeGeneralFile(context_, image);

        // The screen gets the lines plus one more \r\n, while the file holds the lines alone.
        EXPECT_EQ(ui_.output, "--------识别文件：" + image + "\r\n" +
                                  std::string(GetParam().expectedLines) + "\r\n");
        EXPECT_EQ(readRaw(resultFolder() / "普通识别_a.png：.txt"), GetParam().expectedLines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OddItems,
    ::testing::Values(
        // More announced than present: only the items there, no blank lines for the rest.
        OddItemsCase{"CountLargerThanList",
                     R"("words_result_num":5,"words_result":[{"words":"a"},{"words":"b"}])",
                     "a\r\nb\r\n"},
        // A number prints as its text; null or a missing member as an empty line.
        OddItemsCase{"WordsNotText",
                     R"("words_result_num":3,"words_result":[{"words":12},{"words":null},{"x":1}])",
                     "12\r\n\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecognitionTest, AFiveMegabyteResultIsPrintedAndSavedWhole) {
    ui_.setChecked(control::kSaveResultBox, true);
    ui_.setChecked(control::kSeparatorBox, false);
    ui_.setChecked(control::kTimestampBox, false);
    std::vector<std::string> words;
    std::string expected;
    for (int i = 0; words.size() < 5'000; ++i) {
        words.push_back("第" + std::to_string(i) + "行 " + std::string(1'000, 'w'));
        expected += words.back() + "\r\n";
    }
    const std::string answer = answers::demoResult(words);
    ASSERT_GT(answer.size(), 5'000'000u);
    service_.server.answer(std::string(service::kDemoPath), 200, answer);
    ui_.setChecked(control::kUtf8Box, true);

    recognizeGeneralFile(context_, writeImage("a.png", "x"));

    EXPECT_EQ(ui_.output.size(), expected.size());
    // EXPECT_TRUE on == instead of EXPECT_EQ keeps a failure from printing megabytes; the size
    // check before it gives the short diagnostic.
    EXPECT_TRUE(ui_.output == expected);
    EXPECT_TRUE(readRaw(resultFolder() / "普通识别_a.png：.txt") == expected);
}

}  // namespace
}  // namespace lumora::test
