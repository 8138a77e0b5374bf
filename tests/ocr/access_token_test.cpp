// The access token of key mode: fetched once when there is none, kept sealed in the settings
// file, given up when the service rejects it, and never shown in clear.

#include "ocr/access_token.h"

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

// Exact text of the single message shown after a successful fetch; the tests count it, so a second
// copy would mean a second fetch.
constexpr std::string_view kFetched = "获取Access token成功~";
// Shown once when no token comes back, whether the service refuses the keys or cannot be reached.
constexpr std::string_view kNoToken = "获取access_token出错,请检查key或者联系作者!";
// Shown once when a recognition answer rejects the kept token; afterwards the token is empty in
// memory and in the settings file.
constexpr std::string_view kRejected = "Access token失效,请重新登录";

// Gives tests two views of the settings file: the token as the settings reader returns it, and the
// raw bytes on disk.
class AccessToken : public RecognitionTest {
  protected:
    // The "<missing>" default keeps a key never written apart from one written empty, which the
    // no-token cases expect.
    std::string storedToken() const {
        return settings_.readSetting("参数", "access_token", "<missing>");
    }
    std::string rawSettings() const { return readRaw(settings_.path()); }
};

// Key mode with no token: a GET to the token path with both keys in the query, then a POST to the
// general endpoint carrying the returned token, then one success message.
TEST_F(AccessToken, FirstKeyModeRecognitionFetchesStoresSealedAndUsesIt) {
    useKeyMode("AK1", "SK1");
    const std::string image = writeImage("a.png", "x");

    recognizeGeneralFile(context_, image);

    const std::vector<RecordedRequest> requests = service_.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target,
              "/oauth/2.0/token?grant_type=client_credentials&client_id=AK1&client_secret=SK1&");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].target,
              "/rest/2.0/ocr/v1/general_basic?access_token=" + std::string(answers::kTokenValue));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, kFetched);
    EXPECT_EQ(ui_.messages[0].style, 64);
    EXPECT_EQ(state_.accessToken, answers::kTokenValue);
    EXPECT_EQ(storedToken(), answers::kTokenValue);
    // The token reads back through the settings reader, yet its text appears nowhere in the raw
    // file.
    EXPECT_EQ(rawSettings().find(answers::kTokenValue), std::string::npos) << rawSettings();
    EXPECT_NE(ui_.output.find(answers::kGeneralLines), std::string::npos);

    // The kept token serves the next recognitions, also after the keys have changed.
    service_.server.clearRequests();
    // Only the API key box changes, but the kept token is still sent and no new fetch is made.
    ui_.setText(control::kApiKeyEdit, "AK2");
    recognizeGeneralFile(context_, image);
    recognizeGeneralUrl(context_, "http://img.example.com/a.png");
    EXPECT_TRUE(service_.requestsTo(service::kTokenPath).empty());
    EXPECT_EQ(service_.requestsTo(service::kGeneralBasicPath).size(), 2u);
    // Still only the message from the first fetch, so none of the later recognitions fetched
    // again.
    EXPECT_EQ(ui_.messages.size(), 1u);
}

// Calls fetchAccessToken directly for each key pair and compares the whole target; in the second
// pair, &, # and space become %26, %23 and %20.
TEST_F(AccessToken, KeysArePercentEncodedInTheQuery) {
    for (const auto& [apiKey, secretKey, query] : {
             // Real keys are letters and digits and pass unchanged.
             std::tuple{"Va5yQRHlA4Fq5eR3LT0vuXV4", "0rDSjzQ20XUj5itV6WRtznPQSzr5pVw2",
                        "client_id=Va5yQRHlA4Fq5eR3LT0vuXV4&client_secret="
                        "0rDSjzQ20XUj5itV6WRtznPQSzr5pVw2&"},
             // A stray "&" or "#" can neither add a parameter nor cut the query short.
             std::tuple{"a&b", "c#d e", "client_id=a%26b&client_secret=c%23d%20e&"},
         }) {
        SCOPED_TRACE(apiKey);
        service_.server.clearRequests();
        EXPECT_EQ(fetchAccessToken(context_, apiKey, secretKey), answers::kTokenValue);
        ASSERT_EQ(service_.server.requestCount(), 1u);
        EXPECT_EQ(service_.server.lastRequest().target,
                  "/oauth/2.0/token?grant_type=client_credentials&" + std::string(query));
    }
    // Fetching alone changes neither the state nor the file.
    EXPECT_EQ(state_.accessToken, "");
    EXPECT_EQ(storedToken(), "<missing>");
}

// One row of the table: webSource recognizes a URL instead of a file, and serverDown points the
// API host at deadAddress(), so no request reaches the recorder.
struct NoTokenCase {
    const char* name;
    bool webSource;
    bool serverDown;
};

void PrintTo(const NoTokenCase& c, std::ostream* os) {
    *os << c.name;
}

class NoToken : public AccessToken, public ::testing::WithParamInterface<NoTokenCase> {};

TEST_P(NoToken, StoresTheEmptyTokenTellsTheUserAndSendsNothingElse) {
    useKeyMode("wrong", "keys");
    ASSERT_EQ(storedToken(), "<missing>");
    // The token path answers 401 with the failure body; when serverDown is set, this request never
    // arrives.
    service_.server.answer(std::string(service::kTokenPath), 401,
                           std::string(answers::kTokenFailure));
    if (GetParam().serverDown) {
        settings_.writeSetting(service::kHostSection, service::kApiHostKey, deadAddress());
    }

    if (GetParam().webSource) {
        recognizeGeneralUrl(context_, service_.url("/a.png"));
    } else {
        recognizeGeneralFile(context_, writeImage("a.png", "x"));
    }

    const std::vector<RecordedRequest> requests = service_.server.requests();
    if (GetParam().serverDown) {
        EXPECT_TRUE(requests.empty());
    } else {
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, service::kTokenPath);
    }
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, kNoToken);
    EXPECT_EQ(ui_.messages[0].style, 16);
    EXPECT_EQ(state_.accessToken, "");
    EXPECT_EQ(storedToken(), "");  // written, and empty
    EXPECT_EQ(ui_.output, "");
}

INSTANTIATE_TEST_SUITE_P(Table, NoToken,
                         ::testing::Values(NoTokenCase{"WrongKeysFile", false, false},
                                           NoTokenCase{"WrongKeysWeb", true, false},
                                           NoTokenCase{"NoConnection", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The accurate flag switches the variant boxes; both endpoints answer with the invalid-token body,
// so either variant meets the rejection.
struct RejectedCase {
    const char* name;
    bool webSource;
    bool accurate;
};

void PrintTo(const RejectedCase& c, std::ostream* os) {
    *os << c.name;
}

class RejectedToken : public AccessToken, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(RejectedToken, IsForgottenEverywhereWithOneMessageAndNoOutput) {
    useKeyMode();
    // Saving is on, so an empty result folder shows that the rejection writes no result file.
    ui_.setChecked(control::kSaveResultBox, true);
    if (GetParam().accurate) {
        ui_.setChecked(control::kStandardBox, false);
        ui_.setChecked(control::kAccurateBox, true);
    }
    // The same token is seeded in memory and on disk, so both can be seen cleared.
    state_.accessToken = "24.old";
    settings_.writeSetting("参数", "access_token", "24.old");
    // Status 200: the rejection has to be read from the body, not from the HTTP status.
    service_.server.answer(std::string(service::kGeneralBasicPath), 200,
                           std::string(answers::kTokenInvalid));
    service_.server.answer(std::string(service::kAccurateBasicPath), 200,
                           std::string(answers::kTokenInvalid));

    if (GetParam().webSource) {
        recognizeGeneralUrl(context_, service_.url("/a.png"));
    } else {
        recognizeGeneralFile(context_, writeImage("a.png", "x"));
    }

    EXPECT_EQ(state_.accessToken, "");
    EXPECT_EQ(storedToken(), "");
    EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>{std::string(kRejected)});
    EXPECT_EQ(ui_.messages[0].style, 16);
    EXPECT_EQ(ui_.output, "");
    EXPECT_TRUE(resultFileNames().empty());
    // The recognition is not repeated with a new token.
    EXPECT_TRUE(service_.requestsTo(service::kTokenPath).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, RejectedToken,
                         ::testing::Values(RejectedCase{"StandardFile", false, false},
                                           RejectedCase{"StandardWeb", true, false},
                                           RejectedCase{"AccurateFile", false, true},
                                           RejectedCase{"AccurateWeb", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With echo on, the token answer is shown with each credential value replaced by ******, before
// the success message, and state_.responseText keeps the earlier answer.
TEST_F(AccessToken, EchoShowsTheAnswerMaskedAndLeavesTheLastAnswerAlone) {
    ui_.setChecked(control::kEchoBox, true);
    // Seeded with a recognition answer, so the test can show that a token fetch does not overwrite
    // it.
    state_.responseText = answers::kGeneral;

    EXPECT_EQ(fetchAccessToken(context_, "AK1", "SK1"), answers::kTokenValue);

    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_EQ(ui_.messages[0].text,
              "获取ATK返回识别结果为："
              R"({"refresh_token":"******","expires_in":2592000,"scope":"public",)"
              R"("session_key":"******","access_token":"******","session_secret":"******"})");
    EXPECT_EQ(ui_.messages[0].style, 0);
    EXPECT_EQ(ui_.messages[1].text, kFetched);
    EXPECT_EQ(state_.responseText, answers::kGeneral);

    // Through a whole recognition: no shown text carries a credential of the token answer.
    ui_.messages.clear();
    useKeyMode();
    recognizeGeneralFile(context_, writeImage("a.png", "x"));
    ASSERT_EQ(ui_.messages.size(), 3u);  // token answer, success, recognition answer
    for (const ShownMessage& message : ui_.messages) {
        // Each searched text is a credential from the token answer; none may appear in the token
        // echo, the success message or the recognition echo.
        EXPECT_EQ(message.text.find("24.abc"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find("25.x"), std::string::npos) << message.text;
        EXPECT_EQ(message.text.find(R"("session_secret":"t")"), std::string::npos);
        EXPECT_EQ(message.text.find(R"("session_key":"s")"), std::string::npos);
    }
    EXPECT_EQ(ui_.messages[2].text, "返回识别结果为：" + std::string(answers::kGeneral));
}

// maskTokenAnswer returns its input unchanged when it carries no credential members: a failure
// body, HTML, an empty answer, and JSON with spaces around its colon.
TEST(MaskTokenAnswer, KeepsAnswersWithoutCredentialsAsTheyCame) {
    for (std::string_view answer : {answers::kTokenFailure, std::string_view("<html>502</html>"),
                                    std::string_view(""), std::string_view("{ \"a\" : 1 }")}) {
        EXPECT_EQ(maskTokenAnswer(answer), answer);
    }
}

}  // namespace
}  // namespace lumora::test
