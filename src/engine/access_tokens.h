#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace lumora::engine {

// The access tokens handed out by the token endpoint, each valid for a set lifetime. With a
// key pair configured only that pair gets a token; without one any pair does.
class AccessTokens {
  public:
    using Clock = std::chrono::steady_clock;

    AccessTokens(std::string apiKey, std::string secretKey, std::chrono::seconds lifetime);

    bool acceptsClient(std::string_view apiKey, std::string_view secretKey) const;
    // A new random token, valid from now for the lifetime.
    std::string issue();
    // Whether the token was issued here and has not expired.
    bool isValid(std::string_view token);

    std::chrono::seconds lifetime() const { return lifetime_; }

  private:
    void forgetExpired(Clock::time_point now);

    const std::string apiKey_;
    const std::string secretKey_;
    const std::chrono::seconds lifetime_;
    std::mutex mutex_;
    std::map<std::string, Clock::time_point, std::less<>> expiries_;
};

// Random bytes from the system as lower-case hex.
std::string randomHex(std::size_t bytes);

}  // namespace lumora::engine
