// The local engine Lumora starts with --local-engine: it serves while its object lives and is
// gone when Lumora lets it go.

#include "app/local_engine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "ocr/service.h"

namespace lumora {
namespace {

// Asks the engine's token path with fixed client credentials and returns the body as text. The
// test below relies on this returning an empty string when nothing answers at that address.
std::string tokenAnswer(const std::string& baseUrl) {
    return std::string(
        textView(httpRequest(baseUrl + std::string(service::kTokenPath) +
                             "?grant_type=client_credentials&client_id=AK&client_secret=SK&")));
}

// The braces bound the engine's lifetime: inside them its address serves tokens, and after its
// destructor runs the same address must give no answer.
TEST(LocalEngine, ServesUntilItIsLetGo) {
    std::string baseUrl;
    {
        const LocalEngine engine(QStringLiteral(LUMORA_ENGINE_PATH));
        baseUrl = engine.baseUrl();
        ASSERT_TRUE(baseUrl.starts_with("http://127.0.0.1:")) << baseUrl;
        EXPECT_NE(tokenAnswer(baseUrl).find("\"access_token\":\"24."), std::string::npos);
    }
    // Nothing listens there any more: no answer at all.
    EXPECT_EQ(tokenAnswer(baseUrl), "");
}

// When the program cannot be started, baseUrl stays empty rather than naming an address.
TEST(LocalEngine, AProgramThatIsNoEngineGivesNoAddress) {
    const LocalEngine engine(QStringLiteral("/nonexistent/lumora-engine"));
    EXPECT_EQ(engine.baseUrl(), "");
}

// Expected result of localEngineOption: nullopt when the option is absent, an empty QString for
// the bare option, and the path for "--local-engine=path".
struct OptionCase {
    const char* name;
    std::vector<const char*> arguments;
    std::optional<QString> expected;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

class LocalEngineOption : public testing::TestWithParam<OptionCase> {};

TEST_P(LocalEngineOption, NamesTheProgram) {
    // argv[0] is a program name, so the options under test start at index 1 as they would from a
    // real command line. const_cast fits the char** parameter.
    std::vector<char*> argv{const_cast<char*>("lumora-wide")};
    for (const char* argument : GetParam().arguments) {
        argv.push_back(const_cast<char*>(argument));
    }
    EXPECT_EQ(localEngineOption(static_cast<int>(argv.size()), argv.data()), GetParam().expected);
}

// The last case requires an exact option name: "--local-engines" shares the prefix but must not be
// taken as the option.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalEngineOption,
    testing::Values(OptionCase{"Absent", {"-style", "fusion"}, std::nullopt},
                    OptionCase{"WithoutPath", {"--local-engine"}, QString()},
                    OptionCase{"WithPath",
                               {"--local-engine=/opt/e/lumora-engine"},
                               QStringLiteral("/opt/e/lumora-engine")},
                    OptionCase{"OtherOptionWithSamePrefix", {"--local-engines"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora
