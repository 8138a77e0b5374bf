/*
 * Builds a capture path in the capture folder under the run directory, creating the folder and
 * numbering the name until no file holds it.
 */
#include "capture/capture_file.h"

#include <string>
#include <system_error>

#include "base/file_io.h"

namespace lumora {

std::filesystem::path newCapturePath(const std::filesystem::path& runDirectory,
                                     std::string_view seconds) {
    const std::filesystem::path folder = runDirectory / pathFromUtf8(kCaptureFolderName);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string name(seconds);
    std::filesystem::path path = folder / pathFromUtf8(name + ".png");
    // If "123.png" is taken, the next tries are "123-2.png", then "123-3.png"; an error from
    // exists() counts as a free name.
    for (int n = 2; std::filesystem::exists(path, ignored); ++n) {
        path = folder / pathFromUtf8(name + "-" + std::to_string(n) + ".png");
    }
    return path;
}

}  // namespace lumora
