/*
 * Downloads a picture over http or https into memory with libcurl, limited in size and time.
 * fetchImage refuses other schemes before any network work. It then sets up one easy handle per
 * call and streams the body through keepChunk into a Download record, which holds the bytes, the
 * cap and whether the cap was crossed. Finally, that flag and the libcurl result code are mapped
 * onto a FetchProblem.
 */
#include "engine/image_fetcher.h"

#include <curl/curl.h>

#include <memory>

namespace lumora::engine {
namespace {

struct Download {
    std::string bytes;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
};

// Appends a chunk unless it would push the total past maxBytes, so a body of exactly maxBytes is
// kept. Returning a count other than the chunk length makes libcurl abort, so tooLarge is recorded
// first to tell this case apart.
size_t keepChunk(char* data, size_t size, size_t count, void* userData) {
    auto& download = *static_cast<Download*>(userData);
    const size_t length = size * count;
    if (download.bytes.size() + length > download.maxBytes) {
        download.tooLarge = true;
        return 0;  // stops the transfer
    }
    download.bytes.append(data, length);
    return length;
}

bool isWebAddress(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

}  // namespace

FetchedImage fetchImage(std::string_view url, const FetchLimits& limits) {
    if (!isWebAddress(url)) {
        return {FetchProblem::BadAddress, {}};
    }
    // The handle is released by the unique_ptr on every return path.
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   curl_easy_cleanup);
    if (!curl) {
        return {FetchProblem::Failed, {}};
    }
    Download download{{}, limits.maxBytes, false};
    const std::string address(url);
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    // Redirects are limited to the same two schemes; a redirect elsewhere fails with
    // CURLE_UNSUPPORTED_PROTOCOL and is reported as BadAddress.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    // Stops libcurl from using signals for time-outs, which is needed when several threads fetch
    // at once.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeout.count()));
    // This stops early when the server announces a larger size; keepChunk covers bodies whose size
    // is not announced.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    // An HTTP status of 400 or above becomes a libcurl error, and so Failed.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keepChunk);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
    const CURLcode code = curl_easy_perform(handle);
    // Checked before the other codes, because a transfer aborted by keepChunk ends with a plain
    // write error.
    if (download.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return {FetchProblem::TooLarge, {}};
    }
    if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        return {FetchProblem::BadAddress, {}};
    }
    if (code != CURLE_OK) {
        return {FetchProblem::Failed, {}};
    }
    return {FetchProblem::None, std::move(download.bytes)};
}

}  // namespace lumora::engine
