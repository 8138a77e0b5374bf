/*
 * Limits requests with a sliding window: a deque of admission times, pruned on each call of
 * entries older than the window and guarded by a mutex.
 */
#include "engine/rate_limiter.h"

namespace lumora::engine {

RateLimiter::RateLimiter(int count, Clock::duration window) : count_(count), window_(window) {}

bool RateLimiter::admit() {
    if (count_ <= 0) {
        return true;
    }
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex_);
    // With count 2 and a 1 s window, requests at 0 s and 0.4 s are admitted, 0.9 s is refused, and
    // 1.0 s is admitted because the 0 s entry expires.
    while (!admitted_.empty() && admitted_.front() <= now - window_) {
        admitted_.pop_front();
    }
    if (static_cast<int>(admitted_.size()) >= count_) {
        return false;
    }
    admitted_.push_back(now);
    return true;
}

}  // namespace lumora::engine
