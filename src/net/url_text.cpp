#include "net/url_text.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "base/text_tools.h"

namespace lumora {
namespace {

std::vector<std::string> splitAt(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t at = text.find(separator, from);
        const std::size_t end = at == std::string_view::npos ? text.size() : at;
        if (end > from) {
            parts.emplace_back(text.substr(from, end - from));
        }
        if (at == std::string_view::npos) {
            break;
        }
        from = at + separator.size();
    }
    return parts;
}

std::string cookieName(std::string_view item) {
    const std::size_t eq = item.find('=');
    return trimSpaces(eq == std::string_view::npos ? item : item.substr(0, eq));
}

std::string joinWith(const std::vector<std::string>& items, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            joined += separator;
        }
        joined += items[i];
    }
    return joined;
}

}  // namespace

std::string urlHost(std::string_view url, bool withPort) {
    std::string lowered = toLowerAscii(url);
    if (lowered.empty() || lowered.back() != '/') {
        lowered += '/';
    }
    std::string marker = "https://";
    if (!lowered.starts_with("https://")) {
        marker = "http://";
        // Only a leading "http://" is the scheme; one further on belongs to the path or query
        // and must not be taken for the host.
        if (!lowered.starts_with("http://")) {
            lowered.insert(0, "http://");
        }
    }
    std::string host = textBetween(lowered, marker, "/");
    // A query or fragment may follow the host without a "/" in between.
    host.resize(std::min(host.size(), host.find_first_of("?#")));
    if (!withPort) {
        const std::size_t colon = host.find(':');
        if (colon != std::string::npos) {
            host.resize(colon);
        }
    }
    return host;
}

int urlPort(std::string_view url) {
    const std::string host = urlHost(url, true);
    const std::size_t colon = host.rfind(':');
    if (colon == std::string::npos) {
        // The scheme the request goes out with decides: "httpsbin.example" is plain http.
        return toLowerAscii(url.substr(0, 8)) == "https://" ? 443 : 80;
    }
    int port = 0;
    const char* first = host.data() + colon + 1;
    std::from_chars(first, host.data() + host.size(), port);
    return port;
}

std::string urlPath(std::string_view url) {
    const std::string host = urlHost(url);
    // The host is looked for after the scheme: a short host name such as "h" or "ps" also
    // occurs inside "https://".
    const std::string head = toLowerAscii(url.substr(0, 8));
    const std::size_t schemeLength =
        head.starts_with("https://") ? 8 : (head.starts_with("http://") ? 7 : 0);
    const std::size_t hostAt = findCaseInsensitive(url, host, schemeLength);
    if (hostAt == std::string_view::npos) {
        return "/";
    }
    // The port, if any, lies between the host and the path.
    const std::size_t pathAt = url.find_first_of("/?#", hostAt + host.size());
    if (pathAt == std::string_view::npos) {
        return "/";
    }
    const std::string rest(url.substr(pathAt));
    return url[pathAt] == '/' ? rest : "/" + rest;
}

std::string mergeCookies(std::string& previous, std::string& fresh) {
    replaceAll(previous, " ", "");
    replaceAll(fresh, " ", "");

    std::vector<std::string> merged = splitAt(fresh, ";");
    std::vector<std::string> names;
    names.reserve(merged.size());
    for (const std::string& item : merged) {
        names.push_back(cookieName(item));
    }
    for (std::string& item : splitAt(previous, ";")) {
        std::string name = cookieName(item);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(std::move(name));
            merged.push_back(std::move(item));
        }
    }

    std::vector<std::string> kept;
    for (std::string& item : merged) {
        if (item.ends_with("=deleted")) {
            continue;
        }
        if (std::find(kept.begin(), kept.end(), item) == kept.end()) {
            kept.push_back(std::move(item));
        }
    }
    previous = joinWith(kept, "; ");
    return previous;
}

}  // namespace lumora
