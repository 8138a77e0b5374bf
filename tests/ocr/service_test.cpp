/*
 * Checks how the service addresses are built from the two host settings. serviceHostsFrom turns
 * each raw setting into a base URL on its own: a blank setting gives the default host, and
 * surrounding spaces and trailing slashes are dropped. serviceUrl then appends an endpoint path to
 * one of those bases, and demoTypeValue percent-encodes the API base joined with a path. All three
 * are pure functions, so each test builds its hosts and checks the strings directly.
 */
#include "ocr/service.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace lumora::service {
namespace {

// One pair of raw settings, as read from the settings file, and the base URLs serviceHostsFrom
// must give for them.
struct HostsCase {
    std::string_view apiSetting;
    std::string_view demoSetting;
    std::string_view expectedApi;
    std::string_view expectedDemo;
};

// Prints the raw settings so that a failing case shows which inputs it had, quotes included, since
// blanks and slashes are what the cases differ in.
void PrintTo(const HostsCase& c, std::ostream* os) {
    *os << "api '" << c.apiSetting << "', demo '" << c.demoSetting << "'";
}

class ServiceHostsFrom : public testing::TestWithParam<HostsCase> {};

TEST_P(ServiceHostsFrom, GivesBaseUrls) {
    const ServiceHosts hosts = serviceHostsFrom(GetParam().apiSetting, GetParam().demoSetting);
    EXPECT_EQ(hosts.api, GetParam().expectedApi);
    EXPECT_EQ(hosts.demo, GetParam().expectedDemo);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServiceHostsFrom,
    testing::Values(
        // Missing settings read as empty text.
        HostsCase{"", "", "https://aip.baidubce.com", "https://ai.baidu.com"},
        HostsCase{"  ", "/", "https://aip.baidubce.com", "https://ai.baidu.com"},
        HostsCase{"https://aip.baidubce.com/", "https://ai.baidu.com//", "https://aip.baidubce.com",
                  "https://ai.baidu.com"},
        // A stand-in service on the loopback interface, each setting on its own.
        HostsCase{"http://127.0.0.1:8080", "", "http://127.0.0.1:8080", "https://ai.baidu.com"},
        HostsCase{"", " http://127.0.0.1:8081/ ", "https://aip.baidubce.com",
                  "http://127.0.0.1:8081"}));

// The trailing slash is trimmed from each setting, so the base and a path starting with "/" join
// with exactly one slash; the "t" appended after kAccessTokenQuery shows that the query text ends
// right where the token value goes.
TEST(ServiceUrl, JoinsHostAndPathWithOneSlash) {
    const ServiceHosts hosts = serviceHostsFrom("https://aip.baidubce.com/", "http://127.0.0.1:9/");
    EXPECT_EQ(serviceUrl(hosts.api, kGeneralBasicPath) + std::string(kAccessTokenQuery) + "t",
              "https://aip.baidubce.com/rest/2.0/ocr/v1/general_basic?access_token=t");
    EXPECT_EQ(serviceUrl(hosts.demo, kDemoPath), "http://127.0.0.1:9/aidemo");
}

// An API host setting, an endpoint path and the encoded text demoTypeValue must give for them; the
// demo setting stays empty because only the API base goes into the value.
struct TypeCase {
    std::string_view apiSetting;
    std::string_view path;
    std::string_view expected;
};

void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << "api '" << c.apiSetting << "', path " << c.path;
}

class DemoTypeValue : public testing::TestWithParam<TypeCase> {};

TEST_P(DemoTypeValue, IsThePercentEncodedApiAddress) {
    const ServiceHosts hosts = serviceHostsFrom(GetParam().apiSetting, "");
    EXPECT_EQ(demoTypeValue(hosts, GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DemoTypeValue,
    testing::Values(
        TypeCase{"", kGeneralBasicPath,
                 "https%3A%2F%2Faip.baidubce.com%2Frest%2F2.0%2Focr%2Fv1%2Fgeneral_basic"},
        TypeCase{"", kAccurateBasicPath,
                 "https%3A%2F%2Faip.baidubce.com%2Frest%2F2.0%2Focr%2Fv1%2Faccurate_basic"},
        TypeCase{"http://127.0.0.1:8080/", kIdCardPath,
                 "http%3A%2F%2F127.0.0.1%3A8080%2Frest%2F2.0%2Focr%2Fv1%2Fidcard"}));

}  // namespace
}  // namespace lumora::service
