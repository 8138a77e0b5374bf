#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace lumora {

// A path from UTF-8 program text (the names of this program's files and folders are Chinese).
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8FromPath(const std::filesystem::path& path);

// The whole file, or nothing when it cannot be read.
std::optional<Bytes> readWholeFile(const std::filesystem::path& path);

// Replaces the file with `bytes` in one step: the bytes go to a temporary file in the same
// folder, which is then renamed over the target. A failed write leaves an existing file as it
// was. `ownerOnly` creates the file readable and writable by its owner alone.
bool writeFileReplacing(const std::filesystem::path& path, std::string_view bytes,
                        bool ownerOnly = false);

// Removes from `folder` the temporary files that replacing writes left behind when their program
// was stopped mid-write (".lumora-" + six letters or digits + ".tmp"). A temporary that a running
// copy of the program is still writing is locked, and stays.
void removeStrayTemporaries(const std::filesystem::path& folder);

// Writes program text to a file, replacing it. "GBK" (or "ANSI") writes GBK bytes, characters GBK
// lacks becoming "?"; "UTF-8" and any other name write the UTF-8 text unchanged. No byte-order
// mark either way. Returns false when nothing was written.
bool writeTextFile(const std::filesystem::path& path, std::string_view text,
                   std::string_view encodingName);

}  // namespace lumora
