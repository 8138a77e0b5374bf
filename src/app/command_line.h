#pragma once

#include <optional>
#include <string_view>

namespace lumora {

// Answers --version and --help (and -h) on standard output before any window exists, so both
// work without a display. Gives the exit code when the program is to end there.
std::optional<int> answerInformationOptions(int argc, char* argv[], std::string_view program,
                                            std::string_view summary);

}  // namespace lumora
