// The URL helpers, the cookie extraction and merge, and textBetween on any text: no crash, no
// line break in a cookie or a user agent, and a port that follows the scheme.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/text_tools.h"
#include "fuzz_input.h"
#include "net/http_client.h"
#include "net/url_text.h"

namespace {

bool hasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::string url(input.next());
    const std::string headers(input.next());
    const std::string left(input.next());
    const std::string right(input.next());

    (void)lumora::urlHost(url);
    (void)lumora::urlHost(url, true);
    (void)lumora::urlPath(url);
    const int port = lumora::urlPort(url);
    if (lumora::urlHost(url, true).find(':') == std::string::npos) {
        const bool secure = lumora::toLowerAscii(url.substr(0, 8)) == "https://";
        FUZZ_CHECK(port == (secure ? 443 : 80));
    }

    const std::string cookies = lumora::cookiesFromHeaderBlock(headers);
    FUZZ_CHECK(!hasLineBreak(cookies));
    std::string previous(right);
    std::string fresh = cookies;
    const std::string merged = lumora::mergeCookies(previous, fresh);
    FUZZ_CHECK(hasLineBreak(right) || !hasLineBreak(merged));
    FUZZ_CHECK(!hasLineBreak(lumora::userAgentFor(headers)));

    std::string block = headers;
    (void)lumora::completeHeaderBlock(block, url, std::nullopt);
    (void)lumora::textBetween(headers, left, right);
    (void)lumora::textBetween(headers, left, right, url.size(), true);
    (void)lumora::afterFirstColon(headers);
    return 0;
}
