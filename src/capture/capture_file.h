#pragma once

#include <filesystem>
#include <string_view>

namespace lumora {

// Folder of the captured regions, in the run directory.
inline constexpr std::string_view kCaptureFolderName = "图片";

// A free name for a capture taken at Unix time `seconds`: run directory + "图片/" + seconds +
// ".png", or with "-2", "-3" ... before ".png" when captures in the same second took the name
// before, so no capture replaces another. Creates the folder; a failure to create it is left to
// the write that follows.
std::filesystem::path newCapturePath(const std::filesystem::path& runDirectory,
                                     std::string_view seconds);

}  // namespace lumora
