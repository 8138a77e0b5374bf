#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "settings/secret_protector.h"

namespace lumora {

// Name of the settings file in the run directory.
inline constexpr std::string_view kSettingsFileName = "lumora_config.ini";

// The program's INI settings file, read and written like the Windows profile functions:
// "[section]" headers and "key=value" lines, names compared without regard to ASCII letter case,
// the first matching section and the first matching key in it win. The file is GBK on disk, so a
// file written on a Chinese Windows reads the same; the program's text is UTF-8.
//
// The values of "SecretKey" and "access_token" are credentials and are stored sealed (see
// SecretProtector); reading returns their plain text.
//
// Nothing is cached: every read reads the file anew, so two running copies sharing the file see
// each other's writes, and the last write of a key wins.
class SettingsFile {
  public:
    SettingsFile(std::filesystem::path path, SecretProtector protector);

    const std::filesystem::path& path() const { return path_; }

    // The stored value, or `fallback` when the file, the section or the key is missing. A sealed
    // credential that cannot be opened reads as the empty text (never as its stored form).
    std::string readSetting(std::string_view section, std::string_view key,
                            std::string_view fallback = {}) const;

    // Stores the value, creating the file (owner-only) when needed. Only that key's line changes;
    // every other byte of the file stays as it was. A failed write leaves the file untouched and
    // returns false; callers need not look.
    bool writeSetting(std::string_view section, std::string_view key, std::string_view value);

  private:
    std::filesystem::path path_;
    SecretProtector protector_;
};

}  // namespace lumora
