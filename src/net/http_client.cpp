#include "net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>
#include <vector>

#include "base/text_tools.h"
#include "net/transfer_waiter.h"
#include "net/url_text.h"

namespace lumora {
namespace {

std::mutex limitsMutex;
HttpLimits currentLimits;

// Cookies the servers set while the caller passes none of its own, kept for the life of the
// process and sent back on later requests, like a browser's cookie store.
class CookieStore {
  public:
    CookieStore() : share_(curl_share_init()) {
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CookieStore::lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CookieStore::unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    ~CookieStore() { curl_share_cleanup(share_); }
    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

    CURLSH* handle() const { return share_; }

  private:
    static void lock(CURL*, curl_lock_data, curl_lock_access, void* self) {
        static_cast<CookieStore*>(self)->mutex_.lock();
    }
    static void unlock(CURL*, curl_lock_data, void* self) {
        static_cast<CookieStore*>(self)->mutex_.unlock();
    }

    CURLSH* share_;
    std::mutex mutex_;
};

CookieStore& cookieStore() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    static CookieStore store;
    return store;
}

// How often a transfer looks at its stop flag while nothing arrives.
constexpr int kStopCheckMs = 25;

// Runs the exchange; between short waits it looks at the stop flag, so a stop ends it at once
// whatever the server does. The limits on connecting and stalling hold as before.
CURLcode performStoppable(CURL* curl, const std::atomic<bool>& stopRequested) {
    CURLM* multi = curl_multi_init();
    if (!multi) {
        return CURLE_OUT_OF_MEMORY;
    }
    curl_multi_add_handle(multi, curl);
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running > 0) {
        if (stopRequested.load()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        if (running > 0) {
            curl_multi_poll(multi, nullptr, 0, kStopCheckMs, nullptr);
        }
    }
    int pending = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &pending)) {
        if (message->msg == CURLMSG_DONE && result == CURLE_OK) {
            result = message->data.result;
        }
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

// The body read so far, and whether the answer outgrew kMaxAnswerBytes.
struct AnswerBody {
    Bytes bytes;
    bool tooLarge = false;
};

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto* body = static_cast<AnswerBody*>(target);
    const std::size_t length = size * count;
    if (length > kMaxAnswerBytes - body->bytes.size()) {
        body->tooLarge = true;
        return 0;  // ends the transfer
    }
    body->bytes.insert(body->bytes.end(), data, data + length);
    return length;
}

// Why an exchange brought no complete answer, in the user's words.
std::string failureReason(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "找不到这个主机";
        case CURLE_COULDNT_CONNECT:
            return "连接被拒绝";
        case CURLE_OPERATION_TIMEDOUT:
            return "等待超时";
        case CURLE_PEER_FAILED_VERIFICATION:
            return "服务器证书验证失败";
        case CURLE_SSL_CONNECT_ERROR:
            return "安全连接失败";
        case CURLE_GOT_NOTHING:
            return "服务器没有回答就断开了";
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return "回答中途断开";
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "服务器的回答不是HTTP";
        case CURLE_TOO_MANY_REDIRECTS:
            return "转向次数过多";
        default:
            return curl_easy_strerror(code);
    }
}

std::string failureLine(const std::string& host, CURLcode code) {
    return "无法从" + host + "取得回答：" + failureReason(code) + "（curl " +
           std::to_string(static_cast<int>(code)) + "）";
}

// Keeps the header block of the last response only: redirects and "100 Continue" each start a
// new block with their status line.
// A request whose address carries the Secret Key or the access token (the token request and
// every key-mode call): a redirect may take it to another path of the same host, never to
// another host, which would receive the secret in the address and in the Referer line.
bool carriesSecret(std::string_view url) {
    return url.find("access_token=") != std::string_view::npos ||
           url.find("client_secret=") != std::string_view::npos;
}

// The transfer whose redirects must stay on its first host.
struct HostGuard {
    CURL* handle;
    std::string host;  // with the port
};

// Called by curl before each request it sends, redirects included: a request bound for another
// host is stopped before a byte of it goes out.
int sameHostOnly(void* guardData, char*, char*, int, int) {
    const auto* guard = static_cast<const HostGuard*>(guardData);
    char* next = nullptr;
    curl_easy_getinfo(guard->handle, CURLINFO_EFFECTIVE_URL, &next);
    if (next == nullptr || urlHost(next, true) != guard->host) {
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

std::size_t collectHeaderLine(char* data, std::size_t size, std::size_t count, void* target) {
    auto* block = static_cast<std::string*>(target);
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        block->clear();
    }
    block->append(line);
    return length;
}

// The lines of a header block. A bare LF or a lone CR ends a line as CR LF does, so that no
// line (a cookie taken from it, a value passed on) ever carries a line break.
std::vector<std::string> headerLines(std::string_view block) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from <= block.size()) {
        const std::size_t at = block.find_first_of("\r\n", from);
        const std::size_t end = at == std::string_view::npos ? block.size() : at;
        if (end > from) {
            lines.emplace_back(block.substr(from, end - from));
        }
        if (at == std::string_view::npos) {
            break;
        }
        from = at + 1;
    }
    return lines;
}

// The address curl is given: the scheme, host and port, and path that the exchange's rules
// derive from the caller's URL.
std::string requestUrl(const std::string& url, bool secure) {
    std::string path = urlPath(url);
    replaceAll(path, " ", "%20");
    return (secure ? "https://" : "http://") + urlHost(url) + ":" + std::to_string(urlPort(url)) +
           path;
}

// No valid URL holds control characters. The URL's text also becomes the Referer line, where a
// line break would start header lines of the URL's making, and one in the host part even
// survives the rebuilt address, so such a URL is refused before anything is sent.
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

std::string proxyAddress(const std::string& proxy) {
    return proxy.find("://") == std::string::npos ? "http://" + proxy : proxy;
}

class CurlRequest {
  public:
    CurlRequest() : curl_(curl_easy_init()) {}
    ~CurlRequest() {
        curl_slist_free_all(headerList_);
        if (curl_) {
            curl_easy_cleanup(curl_);
        }
    }
    CurlRequest(const CurlRequest&) = delete;
    CurlRequest& operator=(const CurlRequest&) = delete;

    CURL* handle() const { return curl_; }

    void addHeader(const std::string& line) {
        headerList_ = curl_slist_append(headerList_, line.c_str());
    }
    curl_slist* headers() const { return headerList_; }

  private:
    CURL* curl_;
    curl_slist* headerList_ = nullptr;
};

}  // namespace

void setHttpLimits(const HttpLimits& limits) {
    std::lock_guard lock(limitsMutex);
    currentLimits = limits;
}

HttpLimits httpLimits() {
    std::lock_guard lock(limitsMutex);
    return currentLimits;
}

const std::string& completeHeaderBlock(std::string& headers, const std::string& url,
                                       const std::optional<std::string>& cookies) {
    if (headers.empty()) {
        headers = "Accept: */*";
    } else if (headers.find("Accept:") == std::string::npos) {
        headers += "\r\nAccept: */*";
    }
    if (headers.find("Referer:") == std::string::npos) {
        headers += "\r\nReferer: " + url;
    }
    if (headers.find("Accept-Language:") == std::string::npos) {
        headers += "\r\nAccept-Language: zh-cn";
    }
    if (headers.find("Content-Type:") == std::string::npos) {
        headers += "\r\nContent-Type: application/x-www-form-urlencoded";
    }
    if (cookies && !cookies->empty()) {
        headers += cookies->find("Cookie:") == std::string::npos ? "\r\nCookie: " + *cookies
                                                                 : "\r\n" + *cookies;
    }
    return headers;
}

std::string userAgentFor(const std::string& headers) {
    if (findCaseInsensitive(headers, "User-Agent:") == std::string::npos) {
        return kDefaultUserAgent;
    }
    // The line is found whatever its letter case, and only its own value is taken: a value
    // running on into the following header lines (after CR LF, a bare LF or a lone CR) would
    // inject them.
    std::string agent = textBetween(headers + "\r\n", "User-Agent:", "\r\n", 0, true);
    agent = trimSpaces(agent.substr(0, agent.find_first_of("\r\n")));
    return agent.empty() ? kDefaultUserAgent : agent;
}

std::string cookiesFromHeaderBlock(const std::string& responseHeaders) {
    std::string cookies;
    for (const std::string& line : headerLines(responseHeaders)) {
        if (line.find("Set-Cookie") == std::string::npos) {
            continue;
        }
        std::string taken;
        if (line.find(';') != std::string::npos) {
            taken = trimSpaces(textBetween(line, "Set-Cookie:", ";"));
        } else {
            taken = line;
            replaceAll(taken, "Set-Cookie:", "");
            taken = trimSpaces(taken);
        }
        cookies += taken + "; ";
    }
    if (cookies.size() >= 2) {
        cookies.resize(cookies.size() - 2);
    }
    return cookies;
}

Bytes httpRequest(HttpExchange& exchange) {
    CookieStore& store = cookieStore();
    const int method =
        (exchange.method < kHttpGet || exchange.method > kHttpHead) ? kHttpGet : exchange.method;
    const bool secure = toLowerAscii(exchange.url.substr(0, 8)) == "https://";
    const std::string agent = userAgentFor(exchange.headers);
    completeHeaderBlock(exchange.headers, exchange.url, exchange.cookies);

    AnswerBody body;
    exchange.responseHeaders.clear();
    exchange.cookiesOut.clear();
    exchange.failure.clear();

    if (hasControlCharacter(exchange.url)) {
        return {};
    }
    CurlRequest request;
    CURL* curl = request.handle();
    if (!curl) {
        return {};
    }
    const std::string address = requestUrl(exchange.url, secure);
    const HttpLimits limits = httpLimits();

    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, exchange.noRedirect ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    HostGuard guard{curl, urlHost(address, true)};
    if (carriesSecret(address)) {
        curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &sameHostOnly);
        curl_easy_setopt(curl, CURLOPT_PREREQDATA, &guard);
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallTime.count()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.stallBytesPerSecond);
    // An empty proxy means a direct connection, whatever the environment names.
    const std::string proxy = exchange.proxy.empty() ? "" : proxyAddress(exchange.proxy);
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());

    for (const std::string& line : headerLines(exchange.headers)) {
        if (!toLowerAscii(line).starts_with("user-agent:")) {
            request.addHeader(line);
        }
    }
    // Large bodies go out at once; a server that knows nothing of "100 Continue" is not waited on.
    request.addHeader("Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, request.headers());

    if (!exchange.cookies) {
        curl_easy_setopt(curl, CURLOPT_SHARE, store.handle());
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    }

    if (method == kHttpGet) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        if (exchange.bodyBytes.empty()) {
            exchange.bodyBytes = bytesOf(exchange.body);
        }
        if (method == kHttpPost) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(exchange.bodyBytes.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, exchange.bodyBytes.data());
        } else {
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        }
    }

    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &collectHeaderLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange.responseHeaders);

    // A refused, broken or stalled exchange returns what was read; a stopped one returns nothing,
    // so that it ends as an empty answer does.
    CURLcode result = CURLE_OK;
    runTransfer([&](const std::atomic<bool>& stopRequested) {
        result = performStoppable(curl, stopRequested);
    });
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        exchange.responseHeaders.clear();
        return {};
    }
    if (body.tooLarge) {
        exchange.responseHeaders.clear();
        exchange.failure = "来自" + urlHost(address, true) + "的回答超过64 MB，已停止接收";
        return {};
    }
    if (result != CURLE_OK) {
        exchange.failure = failureLine(urlHost(address, true), result);
    }

    std::size_t at = 0;
    while ((at = findCaseInsensitive(exchange.responseHeaders, "set-cookie", at)) !=
           std::string::npos) {
        exchange.responseHeaders.replace(at, 10, "Set-Cookie");
        at += 10;
    }
    exchange.cookiesOut = cookiesFromHeaderBlock(exchange.responseHeaders);
    if (exchange.cookies) {
        exchange.cookiesOut = mergeCookies(*exchange.cookies, exchange.cookiesOut);
    }
    return std::move(body.bytes);
}

Bytes httpRequest(const std::string& url, int method, const std::string& body) {
    HttpExchange exchange;
    exchange.url = url;
    exchange.method = method;
    exchange.body = body;
    return httpRequest(exchange);
}

}  // namespace lumora
