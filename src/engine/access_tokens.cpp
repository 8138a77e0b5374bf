/*
 * Issues and checks random bearer tokens, kept in memory with their expiry times, and produces the
 * random hex used in them. issue and isValid share the expiry map under one mutex. Expired entries
 * are removed only when a new token is issued, so isValid compares the time itself.
 */
#include "engine/access_tokens.h"

#include <sys/random.h>

#include <stdexcept>
#include <vector>

namespace lumora::engine {

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> random(bytes);
    std::size_t filled = 0;
    // getrandom may fill fewer bytes than asked, so the loop resumes where it stopped. A failed or
    // empty read throws instead of looping forever.
    while (filled < bytes) {
        const ssize_t got = getrandom(random.data() + filled, bytes - filled, 0);
        if (got <= 0) {
            throw std::runtime_error("no random bytes from the system");
        }
        filled += static_cast<std::size_t>(got);
    }
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : random) {
        // The high nibble comes first, so a byte 0xa7 becomes "a7" and the result is always twice
        // as long as the byte count.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

AccessTokens::AccessTokens(std::string apiKey, std::string secretKey, std::chrono::seconds lifetime)
    : apiKey_(std::move(apiKey)), secretKey_(std::move(secretKey)), lifetime_(lifetime) {}

bool AccessTokens::acceptsClient(std::string_view apiKey, std::string_view secretKey) const {
    if (apiKey_.empty() && secretKey_.empty()) {
        // With no pair configured, any client sending both values non-empty is accepted. Otherwise
        // both must match exactly, so a configuration with only one part set needs the other part
        // sent empty.
        return !apiKey.empty() && !secretKey.empty();
    }
    return apiKey == apiKey_ && secretKey == secretKey_;
}

std::string AccessTokens::issue() {
    // The cloud's tokens start with "24." and carry their lifetime; callers treat them as opaque.
    std::string token =
        "24." + randomHex(16) + "." + std::to_string(lifetime_.count()) + "." + randomHex(8);
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex_);
    forgetExpired(now);
    expiries_.emplace(token, now + lifetime_);
    return token;
}

bool AccessTokens::isValid(std::string_view token) {
    std::lock_guard lock(mutex_);
    const auto found = expiries_.find(token);
    return found != expiries_.end() && Clock::now() < found->second;
}

void AccessTokens::forgetExpired(Clock::time_point now) {
    std::erase_if(expiries_, [now](const auto& entry) { return entry.second <= now; });
}

}  // namespace lumora::engine
