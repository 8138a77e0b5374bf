#pragma once

#include <chrono>
#include <deque>
#include <mutex>

namespace lumora::engine {

// At most `count` requests in any time span of `window`; zero means no limit.
class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(int count, Clock::duration window);

    // Counts the request and says whether it stays within the limit; a refused request does not
    // count.
    bool admit();

  private:
    const int count_;
    const Clock::duration window_;
    std::mutex mutex_;
    std::deque<Clock::time_point> admitted_;
};

}  // namespace lumora::engine
