#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace lumora::engine {

enum class FetchProblem {
    None,
    BadAddress,  // not an http or https address
    TooLarge,    // more than the size cap
    Failed,      // no connection, an error status, or the time ran out
};

struct FetchedImage {
    FetchProblem problem = FetchProblem::None;
    std::string bytes;
};

struct FetchLimits {
    std::size_t maxBytes = 0;
    std::chrono::milliseconds timeout{10'000};
};

// Downloads the picture at an http or https address (redirects followed to such addresses only),
// giving up beyond the size cap or the time-out.
FetchedImage fetchImage(std::string_view url, const FetchLimits& limits);

}  // namespace lumora::engine
