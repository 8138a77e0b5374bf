/*
 * Tests the HTTP client declared in net/http_client.h. The pure helpers that complete a request's
 * header block and read the User-Agent and cookies are tested first. Whole exchanges then run
 * against a RecordingServer on loopback, which records each request and answers with canned
 * replies. An HttpExchange carries the inputs to httpRequest and receives outputs such as
 * bodyBytes, responseHeaders, cookiesOut and the merged cookies, so tests check both these fields
 * and what the server recorded. HttpFaultTest swaps in short shared limits in SetUp and puts the
 * old ones back in TearDown, so the failure cases end within seconds.
 */
#include "net/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "support/recording_server.h"

namespace lumora {
namespace {

using namespace std::chrono_literals;
using test::RecordedRequest;
using test::RecordingServer;
using test::Reply;

// Same value as the Content-Type line that the default block adds, so header checks compare
// against it.
constexpr const char* kFormType = "application/x-www-form-urlencoded";

// Copies the bytes, viewed as text, into a std::string so EXPECT_EQ can compare them with literals
// and print any difference.
std::string textOf(const Bytes& bytes) {
    return std::string(textView(bytes));
}

std::string defaultBlock(const std::string& url) {
    return "Accept: */*\r\nReferer: " + url +
           "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";
}

// ---------------------------------------------------------------------------------------------
// The header block, user agent and cookie pieces on their own.

struct HeaderBlockCase {
    // Used both as the instantiation suffix and by PrintTo.
    const char* name;
    std::string headers;
    // nullopt means no cookie argument at all, which differs from an empty string only in intent;
    // both add no Cookie line.
    std::optional<std::string> cookies;
    // The whole block after completion, compared byte for byte.
    std::string expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HeaderBlockCase& c, std::ostream* os) {
    *os << c.name;
}

// Each instantiation receives one HeaderBlockCase through GetParam.
class HeaderBlockTest : public ::testing::TestWithParam<HeaderBlockCase> {};

// Passed as the URL, so it becomes the Referer value in every expected block.
const std::string kBlockUrl = "https://example.com/a?b=c";

// Works on a copy because completeHeaderBlock edits its argument.
TEST_P(HeaderBlockTest, CompletesTheCallersBlockInPlace) {
    const HeaderBlockCase& c = GetParam();
    std::string headers = c.headers;
    const std::string& returned = completeHeaderBlock(headers, kBlockUrl, c.cookies);
    // Comparing addresses proves the function returns a reference to the caller's string rather
    // than a new one.
    EXPECT_EQ(&returned, &headers);
    EXPECT_EQ(headers, c.expected);
}

// Missing default lines follow any caller lines. A line the caller already has suppresses that
// default. The Cookie line goes last and gets a "Cookie: " prefix only when the given value lacks
// one. The lambda names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderBlockTest,
    ::testing::Values(
        HeaderBlockCase{"NoCallerLines", "", std::nullopt, defaultBlock(kBlockUrl)},
        HeaderBlockCase{"CallerAcceptKept", "Accept: application/json", std::nullopt,
                        "Accept: application/json\r\nReferer: " + kBlockUrl +
                            "\r\nAccept-Language: zh-cn\r\nContent-Type: " + kFormType},
        HeaderBlockCase{"OtherCallerLineFirst", "X-Trace: 7", std::nullopt,
                        "X-Trace: 7\r\n" + defaultBlock(kBlockUrl)},
        HeaderBlockCase{
            "AllLinesPresent", "Accept: a\r\nReferer: r\r\nAccept-Language: en\r\nContent-Type: t",
            std::nullopt, "Accept: a\r\nReferer: r\r\nAccept-Language: en\r\nContent-Type: t"},
        // The searches are case-sensitive, as the block's lines are matched by their usual
        // spelling.
        HeaderBlockCase{"LowerCaseAcceptNotRecognised", "accept: a", std::nullopt,
                        "accept: a\r\n" + defaultBlock(kBlockUrl)},
        HeaderBlockCase{"CookiesAppended", "", "a=1; b=2",
                        defaultBlock(kBlockUrl) + "\r\nCookie: a=1; b=2"},
        HeaderBlockCase{"CookieLineGivenWhole", "", "Cookie: a=1",
                        defaultBlock(kBlockUrl) + "\r\nCookie: a=1"},
        HeaderBlockCase{"EmptyCookiesAddNoLine", "", "", defaultBlock(kBlockUrl)}),
    [](const auto& info) { return std::string(info.param.name); });

// userAgentFor matches the User-Agent name in any case and on any line of the block, and trims
// spaces around the value. It falls back to kDefaultUserAgent when the line is absent or its
// trimmed value is empty. For example, "user-agent:   Bar 2  " gives "Bar 2", keeping the inner
// space.
TEST(UserAgent, TakesOnlyTheValueOfTheCallersLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"", kDefaultUserAgent},
        {"Accept: */*", kDefaultUserAgent},
        {"User-Agent: Foo/1.0", "Foo/1.0"},
        {"X-A: 1\r\nuser-agent:   Bar 2  \r\nX-B: 3", "Bar 2"},
        {"USER-AGENT:Baz\r\nAccept: text/html\r\nReferer: x", "Baz"},
        {"User-Agent:   ", kDefaultUserAgent},
        {"User-Agent:\r\nAccept: text/html", kDefaultUserAgent},
        // A bare LF or a lone CR ends the value too.
        {"User-Agent: Foo\nX-Evil: 1", "Foo"},
        {"User-Agent: Foo\rX-Evil: 1\r\nAccept: */*", "Foo"},
    };
    // Prints the input block when a case fails, since the pairs have no names.
    for (const auto& [headers, agent] : cases) {
        EXPECT_EQ(userAgentFor(headers), agent) << "headers: " << headers;
    }
}

// Each Set-Cookie line contributes the text before its first ";", trimmed, and the pieces are
// joined with "; ". For example, "Set-Cookie:  sid=x y ; HttpOnly" gives "sid=x y". A block with
// no such line, or an empty block, gives an empty string.
TEST(CookiesFromHeaderBlock, TakesNameAndValueOfEverySetCookieLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n\r\n", "a=1; b=2"},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n", ""},
        {"", ""},
        {"Set-Cookie:  sid=x y ; HttpOnly\r\n", "sid=x y"},
        {"Set-Cookie: a=1\r\nX-Other: 2\r\nSet-Cookie: b=2; Secure; HttpOnly\r\n", "a=1; b=2"},
        // Lines that end in a bare LF or a lone CR are lines too: no header line can ride along
        // in a cookie into a later request.
        {"HTTP/1.1 200 OK\nSet-Cookie: a=1; path=/\nX-Evil: 1\nSet-Cookie: b=2\n\n", "a=1; b=2"},
        {"Set-Cookie: a=1\rX-Evil: 1\r\n", "a=1"},
    };
    for (const auto& [block, cookies] : cases) {
        EXPECT_EQ(cookiesFromHeaderBlock(block), cookies) << "block: " << block;
    }
}

// ---------------------------------------------------------------------------------------------
// Exchanges with a server on the loopback interface.

class HttpExchangeTest : public ::testing::Test {
  protected:
    // Each TEST_F gets its own server, so routes and recorded requests never carry over between
    // tests.
    RecordingServer server;
};

// Numbers 0, 1 and 2 pick GET, POST and HEAD, and any other number, negative included, falls back
// to GET. POST and HEAD copy the text body into bodyBytes; GET leaves bodyBytes empty.
TEST_F(HttpExchangeTest, MethodNumberChoosesTheVerbAndWhetherABodyIsSent) {
    struct Case {
        int method;
        std::string verb;
    };
    const Case cases[] = {{0, "GET"}, {1, "POST"}, {2, "HEAD"},
                          {5, "GET"}, {3, "GET"},  {-1, "GET"}};
    // One route serves every case; only the recorded requests are cleared between cases.
    server.answer("/m", 200, "answer");
    for (const Case& c : cases) {
        SCOPED_TRACE("method " + std::to_string(c.method));
        // Keeps requestCount and lastRequest about this case's single request.
        server.clearRequests();
        // A fresh exchange per case, so bodyBytes filled by an earlier case cannot leak into the
        // next.
        HttpExchange exchange;
        exchange.url = server.url("/m");
        exchange.method = c.method;
        exchange.body = "x=1&y=2";

        const Bytes answer = httpRequest(exchange);

        ASSERT_EQ(server.requestCount(), 1u);
        const RecordedRequest request = server.lastRequest();
        EXPECT_EQ(request.method, c.verb);
        // Only POST sends the body; HEAD takes it into bodyBytes but sends nothing.
        EXPECT_EQ(request.body, c.verb == "POST" ? "x=1&y=2" : "");
        EXPECT_EQ(textOf(exchange.bodyBytes), c.verb == "GET" ? "" : "x=1&y=2");
        // A HEAD answer carries no body, so the returned bytes are empty even though the route has
        // one.
        EXPECT_EQ(textOf(answer), c.verb == "HEAD" ? "" : "answer");
    }
}

TEST_F(HttpExchangeTest, ShortFormPostsTheTextBody) {
    server.answer("/ocr", 200, R"({"words_result_num":0})");
    // The short form takes URL, method and text body. "%2B" arrives unchanged, so the body is sent
    // as given and not encoded again.
    const Bytes answer = httpRequest(server.url("/ocr?access_token=t"), kHttpPost, "image=a%2Bb");
    EXPECT_EQ(textOf(answer), R"({"words_result_num":0})");
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/ocr?access_token=t");
    EXPECT_EQ(request.body, "image=a%2Bb");
    EXPECT_EQ(request.header("Content-Type"), kFormType);
}

// A non-empty bodyBytes wins over body. It holds a NUL and 0xFF, so the length must come from the
// byte count: Content-Length is 4, not 1.
TEST_F(HttpExchangeTest, ByteBodyGoesOutInsteadOfTheTextBody) {
    HttpExchange exchange;
    exchange.url = server.url("/bytes");
    exchange.method = kHttpPost;
    exchange.body = "not sent";
    exchange.bodyBytes = {'a', 0x00, 'b', 0xFF};
    httpRequest(exchange);
    const RecordedRequest request = server.lastRequest();
    // The explicit length 4 is needed because the literal has an embedded NUL.
    EXPECT_EQ(request.body, std::string("a\0b\xFF", 4));
    EXPECT_EQ(request.header("Content-Length"), "4");
}

// A POST with neither body nor bodyBytes still declares Content-Length 0 rather than omitting the
// body.
TEST_F(HttpExchangeTest, EmptyPostSendsAnEmptyBody) {
    server.answer("/empty", 200, "done");
    HttpExchange exchange;
    exchange.url = server.url("/empty");
    exchange.method = kHttpPost;
    EXPECT_EQ(textOf(httpRequest(exchange)), "done");
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Length"), "0");
    EXPECT_EQ(request.body, "");
}

TEST_F(HttpExchangeTest, RequestTargetComesFromTheUrl) {
    const std::string port = std::to_string(server.port());
    const std::string hostAndPort = "127.0.0.1:" + port;
    const std::pair<std::string, std::string> cases[] = {
        {"http://" + hostAndPort + "/a?b=c", "/a?b=c"},
        {"http://" + hostAndPort, "/"},
        {"http://" + hostAndPort + "?q=1", "/?q=1"},
        {"http://" + hostAndPort + "/x/", "/x/"},
        {"http://" + hostAndPort + "/Mixed/Case?Key=Value", "/Mixed/Case?Key=Value"},
        {"HTTP://" + hostAndPort + "/Upper", "/Upper"},
        {hostAndPort + "/no-scheme?x=1", "/no-scheme?x=1"},
        {"http://" + hostAndPort + "/a b", "/a%20b"},
        {"http://" + hostAndPort + "/go?to=http://elsewhere.invalid/x",
         "/go?to=http://elsewhere.invalid/x"},
    };
    for (const auto& [url, target] : cases) {
        SCOPED_TRACE(url);
        server.clearRequests();
        httpRequest(url);
        ASSERT_EQ(server.requestCount(), 1u);
        const RecordedRequest request = server.lastRequest();
        EXPECT_EQ(request.target, target);
        EXPECT_EQ(request.header("Host"), hostAndPort);
    }
}

TEST_F(HttpExchangeTest, DefaultHeaderLinesReachTheServer) {
    HttpExchange exchange;
    exchange.url = server.url("/a/b?x=1&y=2");
    httpRequest(exchange);

    // The exchange's own headers field is completed in place, so after the call it holds the full
    // default block.
    EXPECT_EQ(exchange.headers, defaultBlock(exchange.url));
    const RecordedRequest request = server.lastRequest();
    const std::pair<std::string, std::string> expected[] = {
        {"Accept", "*/*"},
        {"Referer", exchange.url},
        {"Accept-Language", "zh-cn"},
        {"Content-Type", kFormType},
        {"User-Agent", kDefaultUserAgent},
    };
    for (const auto& [name, value] : expected) {
        // headerValues returns every line of that name, so a one-element vector shows each default
        // was sent exactly once.
        EXPECT_EQ(request.headerValues(name), std::vector<std::string>{value}) << name;
    }
    EXPECT_FALSE(request.hasHeader("Cookie"));
    EXPECT_FALSE(request.hasHeader("Expect"));
}

// The caller's Accept, Content-Type and lower-case user-agent lines replace the defaults and
// appear once each. Referer and Accept-Language are still added, and the User-Agent value is what
// userAgentFor extracts.
TEST_F(HttpExchangeTest, CallerLinesAreSentOnceAndCompleted) {
    HttpExchange exchange;
    exchange.url = server.url("/h");
    exchange.method = kHttpPost;
    exchange.body = "{}";
    exchange.headers =
        "Accept: application/json\r\nX-Trace: 7\r\nuser-agent: LumoraTest/1.0\r\n"
        "Content-Type: application/json";
    httpRequest(exchange);

    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.headerValues("Accept"), std::vector<std::string>{"application/json"});
    EXPECT_EQ(request.headerValues("Content-Type"), std::vector<std::string>{"application/json"});
    EXPECT_EQ(request.headerValues("User-Agent"), std::vector<std::string>{"LumoraTest/1.0"});
    EXPECT_EQ(request.header("X-Trace"), "7");
    EXPECT_EQ(request.header("Referer"), exchange.url);
    EXPECT_EQ(request.header("Accept-Language"), "zh-cn");
    EXPECT_EQ(request.body, "{}");
}

// cookiesOut gathers Set-Cookie lines of any case. responseHeaders spells both as "Set-Cookie", so
// the lower-case form never appears there.
TEST_F(HttpExchangeTest, SetCookieLinesOfAnyCaseGiveTheCookiesOut) {
    // Paths keep these cookies out of the process-wide store for other requests to this host.
    server.answer("/mixed/set", 200, "ok",
                  {{"Set-Cookie", "a=1; Path=/mixed"}, {"set-cookie", "b=2"}});
    HttpExchange exchange;
    exchange.url = server.url("/mixed/set");
    httpRequest(exchange);

    EXPECT_EQ(exchange.cookiesOut, "a=1; b=2");
    EXPECT_NE(exchange.responseHeaders.find("\r\nSet-Cookie: b=2\r\n"), std::string::npos)
        << exchange.responseHeaders;
    EXPECT_EQ(exchange.responseHeaders.find("set-cookie"), std::string::npos);
}

// Answers merge into the given cookies. a=1 becomes a=2 and keeps its place, c=3 stays, and
// d=deleted is absent from the result.
TEST_F(HttpExchangeTest, GivenCookiesAreSentAndMergedWithTheAnswers) {
    server.answer("/given", 200, "ok",
                  {{"Set-Cookie", "a=2; Path=/given"}, {"Set-Cookie", "d=deleted; Path=/given"}});
    HttpExchange exchange;
    exchange.url = server.url("/given");
    exchange.cookies = "a=1; c=3";
    httpRequest(exchange);

    EXPECT_EQ(server.lastRequest().headerValues("Cookie"), std::vector<std::string>{"a=1; c=3"});
    EXPECT_EQ(exchange.cookies, "a=2; c=3");
    EXPECT_EQ(exchange.cookiesOut, "a=2; c=3");

    // With cookies of its own the exchange leaves the automatic store alone: a later request
    // within the cookies' path carries none.
    httpRequest(server.url("/given/later"));
    EXPECT_FALSE(server.lastRequest().hasHeader("Cookie"));
}

// With no cookies given, the session cookie from the first answer is stored and sent on a later
// request under its path.
TEST_F(HttpExchangeTest, CookiesAreKeptAutomaticallyWhenNoneAreGiven) {
    server.answer("/auto/login", 200, "ok", {{"Set-Cookie", "session=s1; Path=/auto"}});
    httpRequest(server.url("/auto/login"));

    httpRequest(server.url("/auto/page"));
    EXPECT_EQ(server.lastRequest().headerValues("Cookie"), std::vector<std::string>{"session=s1"});

    // Given cookies, even none, switch the automatic ones off.
    HttpExchange none;
    none.url = server.url("/auto/page");
    // Assigning an empty string still counts as giving cookies, so the exchange must tell an empty
    // value from an unassigned one.
    none.cookies = "";
    httpRequest(none);
    EXPECT_FALSE(server.lastRequest().hasHeader("Cookie"));

    HttpExchange own;
    own.url = server.url("/auto/page");
    own.cookies = "x=9";
    httpRequest(own);
    EXPECT_EQ(server.lastRequest().headerValues("Cookie"), std::vector<std::string>{"x=9"});
}

// Reply::redirect answers with a 302 pointing at "/to". The body "moved" is what the caller sees
// when redirects are suppressed.
TEST_F(HttpExchangeTest, RedirectsAreFollowedUnlessSuppressed) {
    Reply moved = Reply::redirect("/to");
    moved.body = "moved";
    server.answer("/from", moved);
    server.answer("/to", 200, "arrived");

    struct Case {
        bool noRedirect;
        std::string body;
        std::vector<std::string> paths;
        std::string statusLine;
    };
    const Case cases[] = {
        {false, "arrived", {"/from", "/to"}, "HTTP/1.1 200"},
        {true, "moved", {"/from"}, "HTTP/1.1 302"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noRedirect ? "noRedirect" : "following");
        server.clearRequests();
        HttpExchange exchange;
        exchange.url = server.url("/from");
        exchange.noRedirect = c.noRedirect;

        EXPECT_EQ(textOf(httpRequest(exchange)), c.body);
        std::vector<std::string> paths;
        // Paths in the order the server received them, one per hop.
        for (const RecordedRequest& request : server.requests()) {
            paths.push_back(request.path);
        }
        EXPECT_EQ(paths, c.paths);
        // Only the final answer's header block is returned.
        EXPECT_TRUE(exchange.responseHeaders.starts_with(c.statusLine)) << exchange.responseHeaders;
        // The search starts at index 1 to skip the leading status line; another "HTTP/" would mean
        // an earlier hop's block was kept.
        EXPECT_EQ(exchange.responseHeaders.find("HTTP/", 1), std::string::npos);
    }
}

// Another RecordingServer on the same address but a different port counts as another host. A URL
// whose query holds client_secret or access_token gives the caller an empty body when redirected
// there. A same-host redirect is still followed, and so is a cross-host one when no such parameter
// is present.
TEST_F(HttpExchangeTest, SecretsInTheAddressNeverFollowARedirectToAnotherHost) {
    RecordingServer other;
    other.answer("/steal", 200, "stolen");
    server.answer("/away", Reply::redirect(other.url("/steal")));
    server.answer("/here", Reply::redirect("/arrived"));
    server.answer("/arrived", 200, "arrived");

    struct Case {
        const char* name;
        std::string url;
        std::string body;           // what the caller gets
        std::size_t otherRequests;  // what the other host received
    };
    const Case cases[] = {
        // The token request and a key-mode call stop before the other host hears anything.
        {"TokenRequestAway",
         server.url("/away?grant_type=client_credentials&client_id=A&"
                    "client_secret=SENTINEL"),
         "", 0},
        {"KeyModeCallAway", server.url("/away?access_token=SENTINEL"), "", 0},
        // Within the same host they follow as before.
        {"KeyModeCallSameHost", server.url("/here?access_token=SENTINEL"), "arrived", 0},
        // Without a secret the redirect to another host is followed.
        {"PlainAway", server.url("/away?x=1"), "stolen", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other.clearRequests();
        EXPECT_EQ(textOf(httpRequest(c.url)), c.body);
        EXPECT_EQ(other.requestCount(), c.otherRequests);
        for (const RecordedRequest& request : other.requests()) {
            // Whatever did reach the other server must not carry the sentinel in its target.
            EXPECT_EQ(request.target.find("SENTINEL"), std::string::npos);
        }
    }
}

// Non-2xx answers still return their body, and responseHeaders begins with that status. Each
// iteration re-registers "/status", replacing the previous reply.
TEST_F(HttpExchangeTest, ErrorStatusStillReturnsTheBody) {
    const std::pair<int, std::string> cases[] = {
        {500, R"({"error_code":282000,"error_msg":"internal error"})"},
        {404, "no such page"},
        {403, ""},
    };
    for (const auto& [status, body] : cases) {
        SCOPED_TRACE(status);
        server.answer("/status", status, body, {{"Content-Type", "application/json"}});
        HttpExchange exchange;
        exchange.url = server.url("/status");
        EXPECT_EQ(textOf(httpRequest(exchange)), body);
        EXPECT_TRUE(exchange.responseHeaders.starts_with("HTTP/1.1 " + std::to_string(status)))
            << exchange.responseHeaders;
    }
}

TEST_F(HttpExchangeTest, LargeAnswerIsReturnedWhole) {
    // 10 * 1024 * 1024 = 10,485,760 bytes. The period of 23 means a chunk that arrives repeated or
    // out of order changes the content.
    std::string body(10 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>('a' + i % 23);
    }
    server.answer("/large", 200, body, {{"Content-Type", "application/octet-stream"}});
    const Bytes answer = httpRequest(server.url("/large"));
    ASSERT_EQ(answer.size(), body.size());
    // EXPECT_TRUE rather than EXPECT_EQ, so a failure does not print ten megabytes.
    EXPECT_TRUE(textView(answer) == body);
}

// Sets or clears environment variables and puts the old values back afterwards.
class ScopedEnvironment {
  public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    // Restores in reverse order, so a name saved twice ends with its first-saved, original value.
    // For example, set("A","1") then set("A","2") saves the original and then "1"; restoring "1"
    // first and the original last leaves the original.
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }
    void set(const std::string& name, const std::string& value) {
        save(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        save(name);
        ::unsetenv(name.c_str());
    }

  private:
    void save(const std::string& name) {
        // A null from getenv means the variable was unset. That is saved as nullopt so the
        // destructor unsets it instead of setting it empty.
        const char* value = std::getenv(name.c_str());
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// handleOthers answers every path. The proxy receives the absolute URL as its request target, and
// the origin server sees no request at all.
TEST_F(HttpExchangeTest, GivenProxyReceivesTheFullUrl) {
    RecordingServer proxy;
    proxy.handleOthers([](const RecordedRequest&) { return Reply::text(200, "via proxy"); });
    HttpExchange exchange;
    exchange.url = server.url("/through?x=1");
    exchange.proxy = "127.0.0.1:" + std::to_string(proxy.port());

    EXPECT_EQ(textOf(httpRequest(exchange)), "via proxy");
    EXPECT_EQ(proxy.lastRequest().target, exchange.url);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpExchangeTest, EmptyProxyIgnoresTheProxyEnvironment) {
    RecordingServer proxy;
    ScopedEnvironment environment;
    // Every common proxy variable points at the proxy server. no_proxy is cleared so nothing
    // exempts loopback, yet an exchange whose proxy is left empty still connects directly.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        environment.set(name, proxy.url(""));
    }
    environment.unset("no_proxy");
    environment.unset("NO_PROXY");
    server.answer("/direct", 200, "direct");

    EXPECT_EQ(textOf(httpRequest(server.url("/direct"))), "direct");
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(proxy.requestCount(), 0u);
}

// Each URL has CR or LF in the path, query or host. Any number of requests may arrive, and every
// one that does must carry no extra lines.
TEST_F(HttpExchangeTest, LineBreaksInTheUrlInjectNoHeaderLines) {
    const std::string port = std::to_string(server.port());
    // Answers any path, since the broken URLs may reach the server with unpredictable targets.
    server.handleOthers([](const RecordedRequest&) { return Reply::text(200, "ok"); });
    const std::string cases[] = {
        server.url("/a\r\nX-Injected: yes"),
        server.url("/a?q=1\r\nX-Injected: yes"),
        server.url("/a?q=1\nX-Injected: yes"),
        // Breaks inside the host part, with the port still parsed from its last ":".
        "http://127.0.0.1:9\r\nX-Injected: yes\r\nX-Port:" + port + "/a",
        "http://127.0.0.1:9\nX-Injected: yes\nX-Port:" + port + "/a",
    };
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        server.clearRequests();
        httpRequest(url);
        for (const RecordedRequest& request : server.requests()) {
            EXPECT_FALSE(request.hasHeader("X-Injected")) << request.target;
            EXPECT_FALSE(request.hasHeader("X-Port")) << request.target;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Faults. The limits are shortened so each case ends within seconds.

class HttpFaultTest : public HttpExchangeTest {
  protected:
    // Connecting may take at most one second, and a transfer running below one byte per second for
    // one second is abandoned.
    void SetUp() override {
        saved_ = httpLimits();
        HttpLimits shortLimits;
        shortLimits.connectTimeout = 1000ms;
        shortLimits.stallTime = 1s;
        shortLimits.stallBytesPerSecond = 1;
        // The limits are shared by every request, so SetUp keeps the old ones in saved_ for
        // TearDown to put back.
        setHttpLimits(shortLimits);
    }
    void TearDown() override { setHttpLimits(saved_); }

    // Far above the limits, only so a hang fails here rather than at the test run's time-out.
    static constexpr auto kNoHang = 30s;

  private:
    HttpLimits saved_;
};

// The inner scope destroys the server, so its port no longer listens and the connection is
// refused. The returned bytes and both response fields stay empty.
TEST_F(HttpFaultTest, RefusedConnectionGivesEmptyBytes) {
    std::string url;
    {
        RecordingServer gone;
        url = gone.url("/x");
    }
    HttpExchange exchange;
    exchange.url = url;
    EXPECT_TRUE(httpRequest(exchange).empty());
    EXPECT_EQ(exchange.responseHeaders, "");
    EXPECT_EQ(exchange.cookiesOut, "");
}

// neverAnswer holds the connection open without replying, so only the one-second stall limit ends
// the request. A count of one shows the request itself was sent before giving up.
TEST_F(HttpFaultTest, SilentServerGivesEmptyBytesAfterTheStallLimit) {
    server.answer("/silent", Reply::neverAnswer());
    const auto started = std::chrono::steady_clock::now();
    const Bytes answer = httpRequest(server.url("/silent"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, kNoHang);
    EXPECT_TRUE(answer.empty());
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(HttpFaultTest, ConnectionClosedMidBodyReturnsWhatWasRead) {
    std::string sent(3000, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i) {
        sent[i] = static_cast<char>('0' + i % 10);
    }
    // The reply announces 100,000 body bytes but sends only the 3000 and then closes. The client
    // returns what it read instead of discarding it.
    server.answer("/cut", Reply::closeMidBody(sent, 100'000));
    HttpExchange exchange;
    exchange.url = server.url("/cut");
    const Bytes answer = httpRequest(exchange);
    EXPECT_EQ(textOf(answer), sent);
    EXPECT_TRUE(exchange.responseHeaders.starts_with("HTTP/1.1 200"));
}

// A bare TCP listener that keeps what the first connection sent. Nothing answers, so a client
// speaking TLS never gets past its greeting.
class RawListener {
  public:
    // The zeroed address leaves port 0, so the kernel picks a free port and getsockname reads it
    // back. On any failure port_ stays 0 and the test records a failure.
    RawListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no loopback listener";
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~RawListener() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;

    int port() const { return port_; }

    // The bytes of the first connection, read until it closes or stays quiet for a second.
    std::string firstConnectionBytes() {
        // Waits up to five seconds for a connection; a timeout or poll error gives empty bytes.
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) <= 0) {
            return {};
        }
        // The client's connection can be accepted here even after httpRequest has returned,
        // because it waits in the listen backlog with its bytes buffered.
        const int connection = ::accept(fd_, nullptr, nullptr);
        if (connection < 0) {
            return {};
        }
        std::string bytes;
        char buffer[4096];
        for (;;) {
            pollfd readable{connection, POLLIN, 0};
            // One quiet second ends the read. A recv of 0 means the client closed, and a negative
            // value is an error.
            if (::poll(&readable, 1, 1000) <= 0) {
                break;
            }
            const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
        ::close(connection);
        return bytes;
    }

  private:
    int fd_;
    int port_ = 0;
};

// No reply ever comes, so the request ends empty under the stall limit, though the header block is
// completed before connecting. A TLS record begins with content type 0x16 for a handshake and
// major version 0x03. The method and body never appear in plain text.
TEST_F(HttpFaultTest, HttpsUrlSpeaksTlsOnItsPort) {
    RawListener listener;
    HttpExchange exchange;
    exchange.url = "https://127.0.0.1:" + std::to_string(listener.port()) + "/a?b=c";
    exchange.method = kHttpPost;
    exchange.body = "secret=1";

    EXPECT_TRUE(httpRequest(exchange).empty());
    EXPECT_EQ(exchange.headers, defaultBlock(exchange.url));

    const std::string greeting = listener.firstConnectionBytes();
    ASSERT_GE(greeting.size(), 2u);
    EXPECT_EQ(greeting[0], '\x16') << "not a TLS handshake record";
    EXPECT_EQ(greeting[1], '\x03');
    EXPECT_EQ(greeting.find("POST"), std::string::npos);
    EXPECT_EQ(greeting.find("secret=1"), std::string::npos);
}

}  // namespace
}  // namespace lumora
