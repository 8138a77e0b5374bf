// The engine's answers to what the cloud refuses: expired tokens, unknown clients, requests
// above the configured rates, and malformed requests, each answered in the cloud's shape while
// the engine goes on serving.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

#include "base/encoding.h"
#include "engine/engine_fixture.h"
#include "engine/rendered_text.h"
#include "ocr/general_recognition.h"
#include "ocr/service.h"

namespace lumora::test {
namespace {

using Clock = std::chrono::steady_clock;

// The general recognition path with the token in the query string, the form the engine checks for
// a token before it looks at the body.
std::string generalTarget(std::string_view token) {
    return std::string(service::kGeneralBasicPath) + "?access_token=" + std::string(token);
}

// Demo requests name the endpoint they want by full URL. It is percent-encoded because it is
// appended after the "type=" that each demo body ends with.
std::string generalDemoType(const EngineProcess& engine) {
    return percentEncode(engine.baseUrl() + std::string(service::kGeneralBasicPath));
}

TEST_F(EngineTest, ExpiredTokenIsRefusedAndLumoraForgetsIt) {
    const EngineProcess engine({"--token-lifetime", "1"});
    useEngine(engine);
    const std::string token = tokenFrom(engine, "any", "pair");
    ASSERT_FALSE(token.empty());
    // The fresh token must work at first, so the answer may not carry error 110.
    EXPECT_EQ(
        post(engine, generalTarget(token), "language_type=CHN_ENG").find("\"error_code\":110"),
        std::string::npos);

    // Wait, within a limit, until the lifetime has run out.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    // Polled every 100 ms for up to 30 s instead of one fixed sleep, so a slow machine does not
    // fail the test. The last answer is kept for the check below even when the deadline ends the
    // loop.
    std::string answer;
    while (Clock::now() < deadline) {
        answer = post(engine, generalTarget(token), "language_type=CHN_ENG");
        if (answer.find("\"error_code\":110") != std::string::npos) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(
        answer.find(R"("error_code":110,"error_msg":"Access token invalid or no longer valid")"),
        std::string::npos)
        << answer;

    // The workflow, in key mode and handed the stale token, must report the login message and
    // empty state_.accessToken.
    useKeyMode("any", "pair");
    state_.accessToken = token;
    recognizeGeneralFile(context_, renderedImage("page.png", {"过期"}));
    EXPECT_EQ(ui_.messageTexts(), std::vector<std::string>{"Access token失效,请重新登录"});
    EXPECT_EQ(state_.accessToken, "");
}

TEST_F(EngineTest, UnknownKeyPairGetsNoToken) {
    const EngineProcess engine({"--api-key", "AK", "--secret-key", "SK"});
    // The engine knows only AK/SK, so the request below with the secret "wrong" is refused with an
    // OAuth-style error body.
    useEngine(engine);
    const Bytes answer = httpRequest(engine.baseUrl() + std::string(service::kTokenPath) +
                                     "?grant_type=client_credentials&client_id=AK&client_secret="
                                     "wrong&");
    EXPECT_EQ(std::string(textView(answer)),
              R"({"error":"invalid_client","error_description":"unknown client id"})");

    // Through the workflow the same refusal shows as the key error message.
    useKeyMode("AK", "wrong");
    recognizeGeneralFile(context_, renderedImage("page.png", {"密钥"}));
    EXPECT_EQ(ui_.messageTexts(),
              std::vector<std::string>{"获取access_token出错,请检查key或者联系作者!"});
}

TEST_F(EngineTest, RequestsAboveTheRatesAreRefused) {
    const EngineProcess engine({"--qps", "1", "--demo-per-minute", "1"});
    useEngine(engine);
    const std::string token = tokenFrom(engine);

    // Back-to-back requests: with one allowed per second, some of twenty are refused.
    int refused = 0;
    // Twenty posts without pause against a limit of one per second. How many are refused depends
    // on timing, so only "at least one" is checked, counting answers that carry error 18.
    for (int i = 0; i < 20; ++i) {
        const std::string answer = post(engine, generalTarget(token), "language_type=CHN_ENG");
        refused +=
            answer.find(R"("error_code":18,"error_msg":"Open api qps request limit reached")") !=
            std::string::npos;
    }
    EXPECT_GT(refused, 0);

    // One demo request a minute: Lumora's first goes through, its second is told to slow down.
    const std::string path = renderedImage("page.png", {"频繁"});
    // Status notices go into the output box as a line starting with eight dashes and ending in
    // "\r\n", the lines outputText skips.
    constexpr std::string_view kThrottledLine = "--------提交速度过快,请求Demo过于频繁\r\n";
    recognizeGeneralFile(context_, path);
    // The first demo request of the minute must go through without the notice.
    EXPECT_EQ(ui_.output.find(kThrottledLine), std::string::npos) << ui_.output;
    recognizeGeneralFile(context_, path);
    // The second must be the one refused, so the notice is the last thing in the output.
    EXPECT_TRUE(ui_.output.ends_with(kThrottledLine)) << ui_.output;
    // A direct demo post with empty image and image_url fields gets the same refusal, since the
    // per-minute budget is already spent.
    EXPECT_EQ(post(engine, service::kDemoPath, "image&image_url&type=" + generalDemoType(engine)),
              R"({"errno":102,"msg":"请求Demo过于频繁","data":""})");
}

// Malformed requests: each gets its error answer, and the engine keeps serving.
class EngineBadRequest : public EngineTest {
  protected:
    // One engine and one token serve every bad-request case. The statics live for the suite and
    // are released in TearDownTestSuite.
    static void SetUpTestSuite() {
        engine_ = std::make_unique<EngineProcess>();
        token_ = tokenFrom(*engine_);
    }
    static void TearDownTestSuite() { engine_.reset(); }

    static std::unique_ptr<EngineProcess> engine_;
    static std::string token_;
};

std::unique_ptr<EngineProcess> EngineBadRequest::engine_;
std::string EngineBadRequest::token_;

struct BadRequestCase {
    const char* name;
    bool demo;
    // Called with deadAddress() to build the form body. Only the closed-port case makes use of the
    // address.
    std::function<std::string(const std::string& deadAddress)> body;
    // A fragment searched for in the answer, not the whole answer.
    const char* expected;  // what the answer holds
};

void PrintTo(const BadRequestCase& c, std::ostream* os) {
    *os << c.name;
}

const BadRequestCase kBadRequests[] = {
    {"NoImage", false, [](const std::string&) { return "language_type=CHN_ENG"; },
     R"("error_code":216101)"},
    {"BrokenBase64", false, [](const std::string&) { return "image=%2A%2A%2Anot-base64"; },
     R"("error_code":216201)"},
    {"TextFileAsImage", false,
     [](const std::string&) { return "image=" + percentEncode(base64Encode("a text file\n")); },
     R"("error_code":216201)"},
    {"TwentyMegabyteBody", false,
     [](const std::string&) { return "image=" + std::string(20 * 1024 * 1024, 'A'); },
     R"("error_code":216202)"},
    {"DemoImageUrlToClosedPort", true,
     [](const std::string& dead) {
         // image_url points at the address passed in, percent-encoded. The trailing "type=" is
         // left open for the endpoint URL the test appends.
         return "image&image_url=" + percentEncode(dead + "/picture.png") + "&type=";
     },
     R"("errno":282112)"},
    {"DemoFtpImageUrl", true,
     [](const std::string&) { return "image&image_url=ftp%3A%2F%2F127.0.0.1%2Fa.png&type="; },
     R"("errno":282111)"},
};

class EngineBadRequests : public EngineBadRequest,
                          public ::testing::WithParamInterface<BadRequestCase> {};

TEST_P(EngineBadRequests, AnswerTheirErrorAndServeOn) {
    const BadRequestCase& c = GetParam();
    // Demo bodies end in "type=", so the encoded endpoint URL is appended to complete them.
    std::string body = c.body(deadAddress());
    if (c.demo) {
        body += generalDemoType(*engine_);
    }
    const std::string answer =
        post(*engine_, c.demo ? std::string(service::kDemoPath) : generalTarget(token_), body);
    EXPECT_NE(answer.find(c.expected), std::string::npos) << answer;

    // The test object does not point at the engine until this call, so recognition after the bad
    // request reaches the same process.
    useEngine(*engine_);
    recognizeGeneralFile(context_, renderedImage("after.png", {"继续服务"}));
    // A four-character line passes with at most two wrong characters. What matters is that the
    // engine still answers.
    EXPECT_GE(characterAccuracy("继续服务", outputText()), 0.5) << outputText();
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineBadRequests, ::testing::ValuesIn(kBadRequests),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::test
