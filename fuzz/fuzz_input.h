#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Splits a fuzz input into fields at 0xFF bytes (never part of UTF-8 text), so one input can carry
// several texts (a path and a JSON text, a URL and a header block), NULs included. Missing fields
// are empty.
class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    std::string_view next() {
        const std::size_t cut = rest_.find('\xFF');
        const std::string_view field = rest_.substr(0, cut);
        rest_ = cut == std::string_view::npos ? std::string_view() : rest_.substr(cut + 1);
        return field;
    }

  private:
    std::string_view rest_;
};

// A broken property: the harness aborts, which the fuzzer and the replay both report.
#define FUZZ_CHECK(condition) \
    do {                      \
        if (!(condition)) {   \
            __builtin_trap(); \
        }                     \
    } while (false)
