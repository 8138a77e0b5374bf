#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>

namespace lumora {

// The per-user secret that seals the credentials kept in the settings file. Only its owner can
// read the file it comes from, so a settings file copied to another account opens nothing.
class UserKey {
  public:
    static constexpr std::size_t kSize = 32;

    explicit UserKey(const std::array<unsigned char, kSize>& bytes) : bytes_(bytes) {}
    UserKey(const UserKey&) = default;
    UserKey& operator=(const UserKey&) = default;
    // Wipes the bytes, so a copy does not linger in freed memory.
    ~UserKey();

    const unsigned char* data() const { return bytes_.data(); }
    bool operator==(const UserKey& other) const;

  private:
    std::array<unsigned char, kSize> bytes_;
};

// Folder of the current user's key: $XDG_DATA_HOME/lumora, else ~/.local/share/lumora.
// Nothing when neither variable names a usable folder. Only works out the path; creates nothing.
std::optional<std::filesystem::path> defaultUserKeyFolder();

// The key in the file "key" of `folder`. With `createIfMissing`, a missing file (and folder) is
// created with fresh random bytes: the folder owner-only (0700), the file 0600, and the file
// appears complete or not at all, so two copies of the program starting together agree on one
// key. A key file that others may access, that is not a plain file of ours or has the wrong
// size is refused and left alone (replacing it would lose every value sealed with it).
std::optional<UserKey> loadUserKey(const std::filesystem::path& folder, bool createIfMissing);

// The same for the current user's folder.
std::optional<UserKey> loadUserKey(bool createIfMissing);

}  // namespace lumora
