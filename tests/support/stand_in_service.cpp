#include "support/stand_in_service.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "net/file_io.h"
#include "ocr/control_names.h"
#include "ocr/service.h"

namespace lumora::test {
namespace answers {
namespace {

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
    return R"({"errno":0,"msg":"success","data":{"log_id":1,)" + itemsOf(words) + "}}";
}

}  // namespace answers

StandInService::StandInService() {
    server.answer(std::string(service::kTokenPath), 200, std::string(answers::kToken));
    server.answer(std::string(service::kGeneralBasicPath), 200, std::string(answers::kGeneral));
    server.answer(std::string(service::kAccurateBasicPath), 200, std::string(answers::kGeneral));
    server.answer(std::string(service::kDemoPath), 200, std::string(answers::kDemoGeneral));
}

std::vector<RecordedRequest> StandInService::requestsTo(std::string_view path) const {
    std::vector<RecordedRequest> all = server.requests();
    std::erase_if(all, [&](const RecordedRequest& request) { return request.path != path; });
    return all;
}

namespace {

std::filesystem::path makeRunDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-ocr-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary run directory";
        return {};
    }
    return pattern;
}

}  // namespace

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
    setHttpLimits(savedLimits_);
    std::error_code ignored;
    std::filesystem::remove_all(runDirectory_, ignored);
}

std::string RecognitionTest::writeImage(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path path = runDirectory_ / pathFromUtf8(name);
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
    for (const auto& entry : std::filesystem::directory_iterator(resultFolder(), error)) {
        names.push_back(utf8FromPath(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string RecognitionTest::deadAddress() {
    RecordingServer closed;
    const std::string url = closed.url("");
    closed.stop();
    return url;
}

std::string readRaw(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace lumora::test
