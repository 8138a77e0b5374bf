// The sealed form of a credential: it opens to what was sealed, under its own name only; changed
// in any way, or made up, it opens to nothing, in the settings file as well.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "base/codepage.h"
#include "fuzz_folder.h"
#include "fuzz_input.h"
#include "settings/secret_protector.h"
#include "settings/settings_file.h"

namespace {

// Changes the stored form as the input says: each pair of bytes is a position and a value to
// put there; a third field cuts it or adds to it.
std::string tampered(std::string stored, std::string_view edits, std::string_view tail) {
    for (std::size_t i = 0; i + 1 < edits.size(); i += 2) {
        stored[static_cast<unsigned char>(edits[i]) % stored.size()] = edits[i + 1];
    }
    if (!tail.empty() && tail.front() == '-') {
        stored.resize(stored.size() - std::min(stored.size(), tail.size()));
    } else {
        stored += tail;
    }
    return stored;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::string plain(input.next());
    const std::string_view edits = input.next();
    const std::string_view tail = input.next();
    const std::string madeUp(input.next());

    const std::filesystem::path& folder = FuzzFolder::path();
    const lumora::SecretProtector protector(folder / "key");
    const std::optional<std::string> stored = protector.protect(plain, "secretkey");
    FUZZ_CHECK(stored && lumora::SecretProtector::isProtected(*stored));
    FUZZ_CHECK(protector.unprotect(*stored, "secretkey") == plain);
    FUZZ_CHECK(!protector.unprotect(*stored, "access_token"));
    // A stored form nobody sealed opens to nothing.
    FUZZ_CHECK(!protector.unprotect(madeUp, "secretkey"));

    const std::string changed = tampered(*stored, edits, tail);
    const std::optional<std::string> opened = protector.unprotect(changed, "secretkey");
    // Base64 has spellings that differ only in bits it ignores; those still open to the same.
    FUZZ_CHECK(!opened || *opened == plain);

    const std::filesystem::path path = folder / "lumora_config.ini";
    // The settings file is code page 936 on disk.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << lumora::textView(lumora::convertUtf8ToGbk("[参数]\r\nSecretKey=")) << changed << "\r\n";
    const lumora::SettingsFile settings(path, protector);
    const std::string read = settings.readSetting("参数", "SecretKey");
    FUZZ_CHECK(read.empty() || read == plain || !lumora::SecretProtector::isProtected(changed));
    return 0;
}
