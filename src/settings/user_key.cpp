#include "settings/user_key.h"

#include <sodium.h>

namespace lumora {

UserKey::~UserKey() {
    sodium_memzero(bytes_.data(), bytes_.size());
}

bool UserKey::operator==(const UserKey& other) const {
    // Constant time: the comparison says nothing about where two keys differ.
    return sodium_memcmp(bytes_.data(), other.bytes_.data(), kSize) == 0;
}

std::optional<UserKey> loadUserKey(bool createIfMissing) {
    const std::optional<std::filesystem::path> folder = defaultUserKeyFolder();
    if (!folder) {
        return std::nullopt;
    }
    return loadUserKey(*folder, createIfMissing);
}

}  // namespace lumora
