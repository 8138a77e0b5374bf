#include "net/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "net/codepage.h"
#include "net/text_helpers.h"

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
    const std::string stem = (folder / ".lumora-").string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem;
        for (int i = 0; i < 6; ++i) {
            name += letters[random() % letters.size()];
        }
        name += ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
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
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) {
        return true;
    }
    ::unlink(temporary.c_str());
    return false;
}

bool writeTextFile(const std::filesystem::path& path, std::string_view text,
                   std::string_view encodingName) {
    if (isGbkName(encodingName)) {
        return writeFileReplacing(path, textView(convertUtf8ToGbk(text)));
    }
    return writeFileReplacing(path, text);
}

}  // namespace lumora
