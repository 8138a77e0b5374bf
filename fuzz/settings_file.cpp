// The settings file from any bytes: a key is read, written and read again. The write either
// changes nothing (refused) or touches only that key's line (and the lines it adds), and a value
// the file can hold reads back as written.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "fuzz_folder.h"
#include "fuzz_input.h"
#include "settings/settings_file.h"

namespace {

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        lines.push_back(text.substr(0, feed));
        text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
    }
    return lines;
}

// A value that reads back unchanged: one line, no NUL, no blanks or quotes at its ends that the
// reader would take away, and only characters code page 936 has.
bool holdsAsIs(std::string_view value) {
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return false;
    }
    if (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                           value.back() == '\t' || value.front() == '"' || value.front() == '\'')) {
        return false;
    }
    return lumora::convertGbkToUtf8(lumora::convertUtf8ToGbk(value)) == value;
}

// `after` is `before` with at most one line changed and at most three lines in its place: the
// key's line with a new value, or the key (and its section) added, the line before them ended.
bool onlyOneKeyChanged(std::string_view before, std::string_view after) {
    const std::vector<std::string_view> a = linesOf(before);
    const std::vector<std::string_view> b = linesOf(after);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
        ++tail;
    }
    const std::size_t removed = a.size() - head - tail;
    const std::size_t added = b.size() - head - tail;
    if (removed > 1 || added > 3 || added < removed) {
        return false;
    }
    if (removed == 0) {
        return true;  // unchanged (the same value again), or lines added
    }
    const std::string_view old = a[head];
    const std::string_view changed = b[head];
    // The line that lost its end gains a CR before the new line feed; a key line keeps its name.
    if (changed.size() == old.size() + 1 && changed.starts_with(old) && changed.back() == '\r') {
        return true;
    }
    const std::size_t equals = old.find('=');
    return added == 1 && equals != std::string_view::npos &&
           changed.substr(0, equals + 1) == old.substr(0, equals + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::string_view file = input.next();
    const std::string section(input.next());
    const std::string key(input.next());
    const std::string value(input.next());

    const std::filesystem::path& folder = FuzzFolder::path();
    const std::filesystem::path path = folder / "lumora_config.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(file.data(), static_cast<long>(file.size()));
    lumora::SettingsFile settings(path, lumora::SecretProtector(folder / "key"));

    (void)settings.readSetting(section, key, "fallback");
    const bool written = settings.writeSetting(section, key, value);
    const std::string after = fileBytes(path);
    if (!written) {
        FUZZ_CHECK(after == file);
        return 0;
    }
    FUZZ_CHECK(onlyOneKeyChanged(file, after));
    if (holdsAsIs(value)) {
        FUZZ_CHECK(settings.readSetting(section, key) == value);
    }
    return 0;
}
