/*
 * Decides where settings and recognition data live on POSIX systems. A writable portable copy
 * keeps them beside the program; otherwise they go to XDG per-user folders taken from the
 * environment. The writability test reads the folder's mode bits for the class the effective user
 * falls in and then asks access(). An installed copy is recognised by the desktop entry under
 * ../share/applications.
 */
#include "settings/file_locations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "settings/settings_file.h"

namespace lumora {
namespace {

std::optional<std::filesystem::path> absoluteFolderFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // Unset and empty variables are treated alike.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::filesystem::path folder(value);
    // A relative folder is invalid and ignored, as the base-directory rules ask.
    if (!folder.is_absolute()) {
        return std::nullopt;
    }
    return folder;
}

std::optional<std::filesystem::path> userFolder(const char* variable, const char* homeRelative) {
    // Example: XDG_CONFIG_HOME=/x gives /x/lumora; with it unset and HOME=/home/u,
    // /home/u/.config/lumora.
    if (const auto base = absoluteFolderFromEnvironment(variable)) {
        return *base / "lumora";
    }
    if (const auto home = absoluteFolderFromEnvironment("HOME")) {
        return *home / homeRelative / "lumora";
    }
    return std::nullopt;
}

bool inGroup(gid_t group) {
    if (group == getegid()) {
        return true;
    }
    const int count = getgroups(0, nullptr);
    if (count <= 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // The list may change between the two calls, so only the entries actually returned are
    // searched.
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<std::size_t>(i)] == group) {
            return true;
        }
    }
    return false;
}

bool installedCopy(const std::filesystem::path& programFolder) {
    std::error_code ignored;
    // An error while checking counts as no desktop entry, that is, as a portable copy.
    return std::filesystem::exists(
        programFolder / ".." / "share" / "applications" / kDesktopEntryName, ignored);
}

}  // namespace

std::optional<std::filesystem::path> userConfigFolder() {
    return userFolder("XDG_CONFIG_HOME", ".config");
}

std::optional<std::filesystem::path> userDataFolder() {
    return userFolder("XDG_DATA_HOME", ".local/share");
}

bool folderWritableByPermissions(const std::filesystem::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    // As POSIX permissions work, only the class that applies decides: an owner without the user
    // write bit is refused even if group or others may write.
    mode_t needed = S_IWOTH;
    if (info.st_uid == geteuid()) {
        needed = S_IWUSR;
    } else if (inGroup(info.st_gid)) {
        needed = S_IWGRP;
    }
    // The mode bits, and the system's say (a read-only mount refuses even its owner).
    return (info.st_mode & needed) != 0 && ::access(folder.c_str(), W_OK) == 0;
}

FileLocations locateFiles(const std::filesystem::path& programFolder) {
    const FileLocations beside{programFolder / std::string(kSettingsFileName), programFolder, true};
    if (folderWritableByPermissions(programFolder) && !installedCopy(programFolder)) {
        return beside;
    }
    const std::optional<std::filesystem::path> config = userConfigFolder();
    const std::optional<std::filesystem::path> data = userDataFolder();
    if (!config || !data) {
        return beside;
    }
    std::error_code ignored;
    // Creation failures are ignored; the per-user paths are returned either way.
    std::filesystem::create_directories(*config, ignored);
    std::filesystem::create_directories(*data, ignored);
    return {*config / std::string(kSettingsFileName), *data, false};
}

}  // namespace lumora
