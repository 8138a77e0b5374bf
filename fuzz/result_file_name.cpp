// The result file's source part, from any path, address and symbol: never a path separator or a
// NUL, so the file always lands in the result folder under its whole name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "ocr/result_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::string_view source = input.next();
    const std::string_view symbol = input.next();
    for (const std::string_view kind : {lumora::kSourceLocal, lumora::kSourceWeb}) {
        const std::string stem = lumora::resultFileStemFor(kind, source, symbol);
        FUZZ_CHECK(stem.find('\0') == std::string::npos);
        FUZZ_CHECK(stem.find_first_of("/\\") == std::string::npos);
    }
    return 0;
}
