#include "base/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "base/codepage.h"
#include "base/text_tools.h"

namespace lumora {
namespace {

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, p, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Temporary files of a replacing write: the prefix, six random letters or digits, the suffix.
constexpr std::string_view kTemporaryPrefix = ".lumora-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryRandomLength = 6;

bool isTemporaryName(std::string_view name) {
    return name.size() ==
               kTemporaryPrefix.size() + kTemporaryRandomLength + kTemporarySuffix.size() &&
           name.starts_with(kTemporaryPrefix) && name.ends_with(kTemporarySuffix);
}

// Creates a new temporary file beside `path` and returns its descriptor (-1 on failure), with
// its name in `name`. The kernel applies the file-creation mask to `mode`; reading the mask with
// umask() would briefly clear it for every other thread of the process.
int createTemporaryFile(const std::filesystem::path& path, mode_t mode, std::string& name) {
    constexpr std::string_view letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::minstd_rand random(std::random_device{}());
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // A short name of its own: a name built from the target's would not fit where the target's
    // name is near the file system's limit of 255 bytes.
    const std::string stem = (folder / kTemporaryPrefix).string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem;
        for (std::size_t i = 0; i < kTemporaryRandomLength; ++i) {
            name += letters[random() % letters.size()];
        }
        name += kTemporarySuffix;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Held until the file is renamed or removed: a lock that is free marks a temporary
            // whose writer is gone.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool isGbkName(std::string_view encodingName) {
    const std::string name = toLowerAscii(encodingName);
    return name == "gbk" || name == "ansi" || name == "cp936" || name == "gb2312";
}

}  // namespace

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::optional<Bytes> readWholeFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Bytes bytes;
    // One byte over the size, so the read that finds the end needs no larger buffer.
    bytes.reserve(S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) + 1 : 1);
    bool ok = true;
    for (;;) {
        // Grown a chunk at a time, so the zero fill of resize() is still in cache when read()
        // overwrites it.
        constexpr std::size_t kChunk = 256 * 1024;
        const std::size_t at = bytes.size();
        const std::size_t room =
            bytes.capacity() > at ? std::min(kChunk, bytes.capacity() - at) : kChunk;
        bytes.resize(at + room);
        const ssize_t got = ::read(fd, bytes.data() + at, room);
        const int error = got < 0 ? errno : 0;
        bytes.resize(at + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (error == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
    }
    ::close(fd);
    if (!ok) {
        return std::nullopt;
    }
    return bytes;
}

bool writeFileReplacing(const std::filesystem::path& path, std::string_view bytes, bool ownerOnly) {
    std::string temporary;
    const int fd = createTemporaryFile(path, ownerOnly ? 0600 : 0666, temporary);
    if (fd < 0) {
        return false;
    }
    // Renamed (or removed) while still open, so its lock shows it in use until then. Once the
    // bytes are synced, the close cannot lose them.
    const bool ok =
        writeAll(fd, bytes) && ::fsync(fd) == 0 && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    ::close(fd);
    return ok;
}

bool writeTextFile(const std::filesystem::path& path, std::string_view text,
                   std::string_view encodingName) {
    if (isGbkName(encodingName)) {
        return writeFileReplacing(path, textView(convertUtf8ToGbk(text)));
    }
    return writeFileReplacing(path, text);
}

void removeStrayTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!isTemporaryName(name)) {
            continue;
        }
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // Only a plain file whose writer has let go, and only the very file that was locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            S_ISREG(opened.st_mode) && ::lstat(entry.path().c_str(), &named) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
            ::unlink(entry.path().c_str());
        }
        ::close(fd);
    }
}

}  // namespace lumora
