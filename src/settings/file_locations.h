#pragma once

#include <filesystem>
#include <optional>

namespace lumora {

// The desktop entry an installation puts beside its programs (under ../share/applications); its
// presence tells an installed copy from a portable one.
inline constexpr const char* kDesktopEntryName = "org.lumora.Lumora.desktop";

// Per-user folders of the program, by the XDG base-directory rules: $XDG_CONFIG_HOME/lumora
// (else ~/.config/lumora) and $XDG_DATA_HOME/lumora (else ~/.local/share/lumora). Nothing when
// neither variable names an absolute folder. Only works out the paths.
std::optional<std::filesystem::path> userConfigFolder();
std::optional<std::filesystem::path> userDataFolder();

// Where the program keeps its files.
struct FileLocations {
    std::filesystem::path settingsFile;  // "lumora_config.ini"
    // The run directory of the recognitions: "文字识别结果" and "图片" are made in it.
    std::filesystem::path dataFolder;
    bool besideProgram = true;
};

// Beside the program when its folder is one this user may write to and the copy is not an
// installed one: a portable copy keeps everything together. Otherwise the settings file goes to
// the per-user configuration folder and results and captures to the per-user data folder, both
// created here. Without any usable per-user folder, the program's folder is used all the same.
FileLocations locateFiles(const std::filesystem::path& programFolder);

// Whether this user may write into the folder by its permissions; the administrator's power to
// write anywhere does not count, so an installed copy run by root stays out of system folders.
bool folderWritableByPermissions(const std::filesystem::path& folder);

}  // namespace lumora
