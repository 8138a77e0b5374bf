#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace lumora {

inline constexpr int kHttpGet = 0;
inline constexpr int kHttpPost = 1;
inline constexpr int kHttpHead = 2;

inline constexpr const char* kDefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// The caller's variables of one exchange. `httpRequest` reads them and writes back into
// `headers` (completed with the default lines), `bodyBytes` (filled from `body` for POST/HEAD),
// `cookies` (merged with what the server set), `cookiesOut` and `responseHeaders`.
struct HttpExchange {
    std::string url;                     // "http://" or "https://"; no scheme means http
    int method = kHttpGet;               // 0 GET, 1 POST, 2 HEAD; anything else is GET
    std::string body;                    // text body (form-encoded for the OCR calls)
    std::optional<std::string> cookies;  // given: sent, automatic cookies off, merged on return
    std::string cookiesOut;              // cookies the response set, "name=value; ..."
    std::string headers;                 // extra header lines joined by CR LF
    std::string responseHeaders;         // raw header block of the final response
    bool noRedirect = false;
    Bytes bodyBytes;    // byte body; when empty on POST/HEAD it takes the bytes of `body`
    std::string proxy;  // "host:port"; empty means a direct connection
    // Written back: why no complete answer came, as one short line naming the host and the
    // reason; empty when one came. A stopped exchange leaves it empty too.
    std::string failure;
};

// Far above any answer of the service or any picture it takes; an answer that grows past it (an
// endless one, say) is cut off and counts as none.
inline constexpr std::size_t kMaxAnswerBytes = 64u * 1024 * 1024;

// One complete, blocking HTTP(S) exchange. Returns the response body, whatever the status; empty
// bytes when no connection could be made. A broken or stalled transfer returns what was read; one
// stopped by the user or longer than kMaxAnswerBytes returns nothing.
Bytes httpRequest(HttpExchange& exchange);

// The common call of the recognition code: default headers, a text body, nothing else.
Bytes httpRequest(const std::string& url, int method = kHttpGet, const std::string& body = {});

// How long a dead or silent server may hold the program. Tests shorten these.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{60'000};
    std::chrono::seconds stallTime{60};  // abort when slower than stallBytesPerSecond this long
    long stallBytesPerSecond = 1;
};
void setHttpLimits(const HttpLimits& limits);
HttpLimits httpLimits();

// The pieces of an exchange, exposed for tests.

// Completes the caller's header block in place (Accept, Referer, Accept-Language, Content-Type,
// Cookie) and returns it.
const std::string& completeHeaderBlock(std::string& headers, const std::string& url,
                                       const std::optional<std::string>& cookies);
// The user agent: the caller's "User-Agent:" line, else the default agent.
std::string userAgentFor(const std::string& headers);
// "name=value; name=value" of every Set-Cookie line of a raw header block.
std::string cookiesFromHeaderBlock(const std::string& responseHeaders);

}  // namespace lumora
