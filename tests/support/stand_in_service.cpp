#include "support/stand_in_service.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "base/file_io.h"
#include "ocr/control_names.h"
#include "ocr/service.h"
#include "support/sent_images.h"

namespace lumora::test {
namespace answers {
namespace {

// Puts the count first, then the items: {"a","b"} gives
// "words_result_num":2,"words_result":[{"words":"a"},{"words":"b"}], and an empty list gives 0 and
// [].
std::string itemsOf(const std::vector<std::string>& words) {
    std::string items;
    for (const std::string& word : words) {
        items += items.empty() ? "" : ",";
        items += R"({"words":")" + word + R"("})";
    }
    return R"("words_result_num":)" + std::to_string(words.size()) + R"(,"words_result":[)" +
           items + "]";
}

}  // namespace

std::string keyResult(const std::vector<std::string>& words) {
    return R"({"log_id":1,)" + itemsOf(words) + "}";
}

std::string demoResult(const std::vector<std::string>& words) {
    return demoWrapped(R"({"log_id":1,)" + itemsOf(words) + "}");
}

std::string demoWrapped(std::string_view keyAnswer) {
    return R"({"errno":0,"msg":"success","data":)" + std::string(keyAnswer) + "}";
}

// One line per entry of kBusinessLicenceFields, in table order: with "：" the first line is
// 单位名称：北京某某科技有限公司 ended by CRLF.
std::string businessLicenceLines(std::string_view symbol) {
    std::string lines;
    for (const auto& [name, value] : kBusinessLicenceFields) {
        lines += std::string(name) + std::string(symbol) + std::string(value) + "\r\n";
    }
    return lines;
}

}  // namespace answers

StandInService::StandInService() {
    // The accurate path reuses the general answer, so both kinds print the same lines.
    server.answer(std::string(service::kTokenPath), 200, std::string(answers::kToken));
    server.answer(std::string(service::kGeneralBasicPath), 200, std::string(answers::kGeneral));
    server.answer(std::string(service::kAccurateBasicPath), 200, std::string(answers::kGeneral));
    server.answer(std::string(service::kIdCardPath), 200, std::string(answers::kIdCard));
    server.answer(std::string(service::kBankCardPath), 200, std::string(answers::kBankCard));
    server.answer(std::string(service::kHandwritingPath), 200, std::string(answers::kHandwriting));
    server.answer(std::string(service::kBusinessLicensePath), 200,
                  std::string(answers::kBusinessLicence));
    // The demo page answers for the API that the request's "type" names.
    server.handle(std::string(service::kDemoPath), [](const RecordedRequest& request) {
        // Fragments are tried in this order and the first one found in the body picks the answer,
        // wrapped as the demo page wraps it; a body matching none gets the general demo answer.
        const std::pair<std::string_view, std::string_view> byType[] = {
            {"v1%2Fidcard", answers::kIdCard},
            {"v1%2Fbankcard", answers::kBankCard},
            {"v1%2Fhandwriting", answers::kHandwriting},
            {"v1%2Fdoc_analysis_office", answers::kOfficeDocument},
            {"type=business_license", answers::kBusinessLicence},
        };
        for (const auto& [type, answer] : byType) {
            if (request.body.find(type) != std::string::npos) {
                return Reply::text(200, answers::demoWrapped(answer));
            }
        }
        return Reply::text(200, std::string(answers::kDemoGeneral));
    });
}

// Copies every recorded request and drops those whose path is not exactly `path`, keeping arrival
// order.
std::vector<RecordedRequest> StandInService::requestsTo(std::string_view path) const {
    std::vector<RecordedRequest> all = server.requests();
    std::erase_if(all, [&](const RecordedRequest& request) { return request.path != path; });
    return all;
}

void expectFormPost(const StandInService& service, bool downloaded, std::string_view target,
                    std::string_view body, const std::string& stateRequestBody) {
    const std::vector<RecordedRequest> requests = service.server.requests();
    // A failed ASSERT returns from this helper, so the indexing below never runs on a wrong count.
    ASSERT_EQ(requests.size(), downloaded ? 2u : 1u);
    if (downloaded) {
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].path, kWebImagePath);
    }
    const RecordedRequest& sent = requests.back();
    const std::string port = std::to_string(service.server.port());
    const std::string expectedBody = replaced(std::string(body), "{port}", port);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, replaced(std::string(target), "{token}", answers::kTokenValue));
    EXPECT_EQ(sent.body, expectedBody);
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
    // The state's copy is compared with the filled-in pattern, so it must equal the bytes on the
    // wire.
    EXPECT_EQ(stateRequestBody, expectedBody);
}

namespace {

std::filesystem::path makeRunDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-ocr-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the buffer, so `pattern` becomes the created directory's
    // path; on failure the test is marked failed and an empty path is returned.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary run directory";
        return {};
    }
    return pattern;
}

}  // namespace

// Members are built in declaration order, so runDirectory_ exists before the settings file and key
// inside it, and savedLimits_, declared last, captures the limits before the body replaces them.
RecognitionTest::RecognitionTest()
    : runDirectory_(makeRunDirectory()),
      settings_(runDirectory_ / std::string(kSettingsFileName),
                SecretProtector(runDirectory_ / "key")),
      context_{state_, ui_, settings_, runDirectory_},
      savedLimits_(httpLimits()) {
    using namespace std::chrono_literals;
    setHttpLimits({.connectTimeout = 2000ms, .stallTime = 5s, .stallBytesPerSecond = 1});
    settings_.writeSetting(service::kHostSection, service::kApiHostKey, service_.baseUrl());
    settings_.writeSetting(service::kHostSection, service::kDemoHostKey, service_.baseUrl());
    state_.resultFileSymbol = "：";
    state_.generalEndpointUrl = context_.apiUrl(service::kGeneralBasicPath);
    state_.detectDirection = "false";
}

RecognitionTest::~RecognitionTest() {
    // Restoring the saved limits keeps later tests from inheriting the short ones; the error_code
    // overload keeps a failed cleanup from throwing out of the destructor.
    setHttpLimits(savedLimits_);
    std::error_code ignored;
    std::filesystem::remove_all(runDirectory_, ignored);
}

std::string RecognitionTest::writeImage(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path path = runDirectory_ / pathFromUtf8(name);
    // Binary and trunc write the bytes exactly and replace any earlier file of that name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
    return utf8FromPath(path);
}

void RecognitionTest::useKeyMode(std::string_view apiKey, std::string_view secretKey) {
    ui_.setChecked(control::kDemoModeBox, false);
    ui_.setChecked(control::kKeyModeBox, true);
    ui_.setText(control::kApiKeyEdit, apiKey);
    ui_.setText(control::kSecretKeyEdit, secretKey);
}

std::filesystem::path RecognitionTest::resultFolder() const {
    return runDirectory_ / pathFromUtf8("文字识别结果");
}

std::vector<std::string> RecognitionTest::resultFileNames() const {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overload yields no entries when the folder does not exist yet, so the list is
    // empty instead of an exception; sorting makes the order independent of the file system.
    for (const auto& entry : std::filesystem::directory_iterator(resultFolder(), error)) {
        names.push_back(utf8FromPath(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string RecognitionTest::deadAddress() {
    // The server is started only to get a port and then stopped, so the URL names a port where
    // nothing listens.
    RecordingServer closed;
    const std::string url = closed.url("");
    closed.stop();
    return url;
}

std::string readRaw(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy every byte, whitespace included; a file that fails to open
    // gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace lumora::test
