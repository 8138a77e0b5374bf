#include "settings/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "base/codepage.h"
#include "base/file_io.h"
#include "base/text_tools.h"

namespace lumora {
namespace {

// Names and values lose spaces and tabs at both ends when read, as the profile functions do.
std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A value in matching double or single quotes reads without them.
std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

unsigned char lowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Compares two GBK names, ASCII letters without regard to case. The second byte of a GBK
// character can be an ASCII letter ("\x81\x41" and "\x81\x61" are different characters), so
// a character's two bytes are compared exactly instead of being folded.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x >= 0x81 && x != 0xFF) {
            if (x != y || (i + 1 < a.size() && a[i + 1] != b[i + 1])) {
                return false;
            }
            ++i;
        } else if (lowerAscii(x) != lowerAscii(y)) {
            return false;
        }
    }
    return true;
}

enum class LineKind { Section, Key, Other };

// One line of the raw file. Offsets are into the whole file's bytes.
struct Line {
    LineKind kind = LineKind::Other;
    std::string_view name;       // section or key name, trimmed
    std::size_t valueStart = 0;  // key lines: first byte after "=" and the blanks after it
    std::size_t contentEnd = 0;  // end of the text, before "\r\n" or "\n"
    std::size_t next = 0;        // start of the following line
    bool hasLineFeed = false;
};

Line lineAt(std::string_view bytes, std::size_t start) {
    Line line;
    const std::size_t feed = bytes.find('\n', start);
    line.hasLineFeed = feed != std::string_view::npos;
    std::size_t end = line.hasLineFeed ? feed : bytes.size();
    line.next = line.hasLineFeed ? feed + 1 : bytes.size();
    while (end > start && bytes[end - 1] == '\r') {
        --end;
    }
    line.contentEnd = end;

    const std::string_view content = bytes.substr(start, end - start);
    const std::string_view trimmed = trimBlanks(content);
    if (trimmed.starts_with('[')) {
        // A "[" without "]" is no header; such a line is kept and otherwise ignored.
        const std::size_t close = trimmed.find(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = trimBlanks(trimmed.substr(1, close - 1));
        }
        return line;
    }
    if (trimmed.starts_with(';')) {
        return line;  // comment
    }
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        return line;  // a line without "=" holds no value
    }
    line.kind = LineKind::Key;
    line.name = trimBlanks(content.substr(0, equals));
    std::size_t valueStart = equals + 1;
    while (valueStart < content.size() &&
           (content[valueStart] == ' ' || content[valueStart] == '\t')) {
        ++valueStart;
    }
    line.valueStart = start + valueStart;
    return line;
}

// Where a key stands in the file, or where a new one would go.
struct Location {
    std::optional<Line> key;          // the first matching key of the first matching section
    std::optional<Line> insertAfter;  // the section's last key line, else its header line
};

Location locate(std::string_view bytes, std::string_view section, std::string_view key) {
    Location location;
    bool inSection = false;
    for (std::size_t start = 0; start < bytes.size();) {
        const Line line = lineAt(bytes, start);
        start = line.next;
        if (line.kind == LineKind::Section) {
            if (inSection) {
                break;  // only the first matching section counts
            }
            inSection = sameName(line.name, section);
            if (inSection) {
                location.insertAfter = line;
            }
        } else if (inSection && line.kind == LineKind::Key) {
            if (sameName(line.name, key)) {
                location.key = line;
                break;
            }
            location.insertAfter = line;
        }
    }
    return location;
}

std::string gbkName(std::string_view utf8) {
    return std::string(textView(convertUtf8ToGbk(trimBlanks(utf8))));
}

// Names that would not read back as the same section or key once written.
bool isWritableName(std::string_view name, char forbidden) {
    return !name.empty() && name.find_first_of("\r\n") == std::string_view::npos &&
           name.find(forbidden) == std::string_view::npos && !name.starts_with('[') &&
           !name.starts_with(';');
}

bool isCredentialKey(std::string_view key) {
    const std::string lower = toLowerAscii(trimBlanks(key));
    return lower == "secretkey" || lower == "access_token";
}

// True when something stands at `path` (readable or not); a missing folder counts as missing.
bool somethingExistsAt(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path path, SecretProtector protector)
    : path_(std::move(path)), protector_(std::move(protector)) {}

std::string SettingsFile::readSetting(std::string_view section, std::string_view key,
                                      std::string_view fallback) const {
    const std::string sectionName = gbkName(section);
    const std::string keyName = gbkName(key);
    if (sectionName.empty() || keyName.empty()) {
        return std::string(fallback);
    }
    const std::optional<Bytes> file = readWholeFile(path_);
    if (!file) {
        return std::string(fallback);
    }
    const std::string_view bytes = textView(*file);
    const Location location = locate(bytes, sectionName, keyName);
    if (!location.key) {
        return std::string(fallback);
    }
    std::string_view value =
        bytes.substr(location.key->valueStart, location.key->contentEnd - location.key->valueStart);
    // The value ends at a zero byte, as a C string would.
    value = value.substr(0, value.find('\0'));
    std::string text = convertGbkToUtf8(unquote(trimBlanks(value)));

    if (isCredentialKey(key) && SecretProtector::isProtected(text)) {
        // A sealed value that does not open is lost, not plain text: the user types it again.
        return protector_.unprotect(text, toLowerAscii(trimBlanks(key))).value_or(std::string());
    }
    return text;
}

bool SettingsFile::writeSetting(std::string_view section, std::string_view key,
                                std::string_view value) {
    const std::string sectionName = gbkName(section);
    const std::string keyName = gbkName(key);
    if (!isWritableName(sectionName, ']') || !isWritableName(keyName, '=')) {
        return false;
    }

    // A CR or LF in the value would start a new line in the file and let the value write other
    // keys or sections; each becomes a space.
    std::string text(value);
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    if (isCredentialKey(key) && !text.empty()) {
        // Without a key to seal with, the credential is stored empty rather than in clear; the
        // user then types it again.
        text = protector_.protect(text, toLowerAscii(trimBlanks(key))).value_or(std::string());
    }
    const std::string storedValue(textView(convertUtf8ToGbk(text)));

    std::string bytes;
    if (const std::optional<Bytes> file = readWholeFile(path_)) {
        bytes.assign(textView(*file));
    } else if (somethingExistsAt(path_)) {
        return false;  // there but unreadable: rewriting it would lose what it holds
    }

    const Location location = locate(bytes, sectionName, keyName);
    if (location.key) {
        bytes.replace(location.key->valueStart, location.key->contentEnd - location.key->valueStart,
                      storedValue);
    } else if (location.insertAfter) {
        std::string added = location.insertAfter->hasLineFeed ? "" : "\r\n";
        added += keyName + "=" + storedValue + "\r\n";
        bytes.insert(location.insertAfter->next, added);
    } else {
        if (!bytes.empty() && bytes.back() != '\n') {
            bytes += "\r\n";
        }
        bytes += "[" + sectionName + "]\r\n" + keyName + "=" + storedValue + "\r\n";
    }
    return writeFileReplacing(path_, bytes, true);
}

}  // namespace lumora
