#include "settings/user_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "settings/file_locations.h"

namespace lumora {
namespace {

constexpr const char* kKeyFileName = "key";

using KeyBytes = std::array<unsigned char, UserKey::kSize>;

enum class KeyFileState { Loaded, Missing, Refused };

// Holds raw key bytes on the stack and wipes them on every way out.
struct WipedKeyBytes {
    KeyBytes bytes{};
    WipedKeyBytes() = default;
    WipedKeyBytes(const WipedKeyBytes&) = delete;
    WipedKeyBytes& operator=(const WipedKeyBytes&) = delete;
    ~WipedKeyBytes() { sodium_memzero(bytes.data(), bytes.size()); }
};

bool readExactly(int fd, unsigned char* out, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, out, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeExactly(int fd, const unsigned char* in, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, in, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        in += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

KeyFileState readKeyFile(const std::filesystem::path& file, std::optional<UserKey>& key) {
    // No following of links (the key must be this very file) and no blocking on a FIFO put in
    // its place.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? KeyFileState::Missing : KeyFileState::Refused;
    }
    struct stat info {};
    // A key that group or others may touch could have been read or swapped: refuse it rather
    // than seal credentials with it.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) == 0 &&
              info.st_uid == ::geteuid() && info.st_size == static_cast<off_t>(UserKey::kSize);
    WipedKeyBytes read;
    ok = ok && readExactly(fd, read.bytes.data(), read.bytes.size());
    ::close(fd);
    if (!ok) {
        return KeyFileState::Refused;
    }
    key.emplace(read.bytes);
    return KeyFileState::Loaded;
}

bool ensureOwnerOnlyFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    // Parents such as ~/.local/share get the usual mode; only our own folder is private.
    std::filesystem::create_directories(folder.parent_path(), ignored);
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // The creation mask may have taken bits away; we just made it, so set them exactly.
        return ::chmod(folder.c_str(), 0700) == 0;
    }
    return errno == EEXIST && std::filesystem::is_directory(folder, ignored);
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes fresh random bytes to a temporary file and links it under the key's name: the key file
// never exists half-written, and link() fails instead of replacing a key that another copy of
// the program made meanwhile (that key then wins).
bool createKeyFile(const std::filesystem::path& folder, const std::filesystem::path& file) {
    if (sodium_init() < 0) {
        return false;
    }
    std::string temp = (folder / ".key.XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    WipedKeyBytes fresh;
    randombytes_buf(fresh.bytes.data(), fresh.bytes.size());
    bool ok = ::fchmod(fd, 0600) == 0 && writeExactly(fd, fresh.bytes.data(), fresh.bytes.size()) &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && (::link(temp.c_str(), file.c_str()) == 0 || errno == EEXIST);
    ::unlink(temp.c_str());
    if (ok) {
        syncFolder(folder);
    }
    return ok;
}

}  // namespace

std::optional<std::filesystem::path> defaultUserKeyFolder() {
    return userDataFolder();
}

std::optional<UserKey> loadUserKey(const std::filesystem::path& folder, bool createIfMissing) {
    if (folder.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path file = folder / kKeyFileName;
    std::optional<UserKey> key;
    KeyFileState state = readKeyFile(file, key);
    if (state == KeyFileState::Missing && createIfMissing && ensureOwnerOnlyFolder(folder) &&
        createKeyFile(folder, file)) {
        state = readKeyFile(file, key);
    }
    if (state != KeyFileState::Loaded) {
        return std::nullopt;
    }
    return key;
}

}  // namespace lumora
