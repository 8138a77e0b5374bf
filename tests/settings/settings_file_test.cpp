/*
 * Checks SettingsFile, which reads and writes keys in an INI-style file stored as GBK on disk and
 * matches section and key names without letter case. Credential keys are sealed through the
 * SecretProtector the file is built with. Tests either put raw GBK bytes on disk with writeRaw and
 * gbk and check what readSetting returns, or call writeSetting and compare the bytes on disk. This
 * way the file is judged without going through the code under test. Writes must change only the
 * target key's line and keep line ends and every other byte. A write that cannot finish must
 * return false and leave the file unchanged.
 */
#include "settings/settings_file.h"

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "settings/secret_protector.h"
#include "settings/settings_test_support.h"
#include "settings/user_key.h"

namespace lumora {
namespace {

using namespace std::string_literals;
using settings_test::gbk;
using settings_test::modeOf;
using settings_test::readRaw;
using settings_test::TempFolder;
using settings_test::writeRaw;

// Passed to readSetting so a missing key is told apart from an empty value; no case stores this
// text as a value.
constexpr std::string_view kFallback = "默认";

// Cuts after each '\n', keeping the feed and any CR before it in its line, and keeps a last line
// that has no feed: "a\r\nb" gives "a\r\n" and "b". Empty input gives no lines.
std::vector<std::string> splitAtLineFeeds(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t feed = bytes.find('\n', start);
        const std::size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
        lines.emplace_back(bytes.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Each test gets its own folder for the settings file and for the user key.
class SettingsFileTest : public ::testing::Test {
  protected:
    TempFolder folder;
    std::filesystem::path settingsPath = folder / std::string(kSettingsFileName);
    std::filesystem::path keyFolder = folder / "data" / "lumora";
    // Declared last so settingsPath and keyFolder are set before the SettingsFile is built from
    // them.
    SettingsFile settings{settingsPath, SecretProtector(keyFolder)};
};

TEST_F(SettingsFileTest, ReadsWindowsWrittenGbkFileAndSealsPlainSecretOnNextWrite) {
    // A file as the Windows version writes it: GBK, CR LF line ends, a comment, a blank line, and
    // a SecretKey still in clear.
    const std::string original =
        gbk("; 由 Windows 版写入\r\n"
            "[参数]\r\n"
            "apikey=AbC123\r\n"
            "SecretKey=plain-secret-42\r\n"
            "延迟ms=350\r\n"
            "\r\n"
            "[勾选]\r\n"
            "保存结果为txt=真\r\n"
            "识别格式=高精度版\r\n");
    // The file really holds GBK: "[参数]" is 5B B2 CE CA FD 5D and "真" is D5 E6.
    ASSERT_NE(original.find("\r\n[\xB2\xCE\xCA\xFD]\r\n"), std::string::npos);
    ASSERT_NE(original.find("=\xD5\xE6\r\n"), std::string::npos);
    writeRaw(settingsPath, original);

    EXPECT_EQ(settings.readSetting("参数", "apikey"), "AbC123");
    EXPECT_EQ(settings.readSetting("参数", "SecretKey"), "plain-secret-42");
    EXPECT_EQ(settings.readSetting("参数", "延迟ms", "200"), "350");
    EXPECT_EQ(settings.readSetting("勾选", "保存结果为txt"), "真");
    EXPECT_EQ(settings.readSetting("勾选", "识别格式"), "高精度版");
    // A missing key with no fallback given reads as the empty string.
    EXPECT_EQ(settings.readSetting("勾选", "我自己有key"), "");

    // Writing back the same value still rewrites the line, and this time the credential is sealed.
    ASSERT_TRUE(settings.writeSetting("参数", "SecretKey", "plain-secret-42"));

    const std::string after = readRaw(settingsPath);
    EXPECT_EQ(after.find("plain-secret-42"), std::string::npos);
    EXPECT_EQ(settings.readSetting("参数", "SecretKey"), "plain-secret-42");
    // Only the SecretKey line changed, and it still ends in CR LF.
    const std::vector<std::string> before = splitAtLineFeeds(original);
    const std::vector<std::string> now = splitAtLineFeeds(after);
    // Same number of lines, so the rewrite neither added nor merged any.
    ASSERT_EQ(now.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].starts_with("SecretKey=")) {
            EXPECT_TRUE(now[i].starts_with("SecretKey=sx1:")) << now[i];
            EXPECT_TRUE(now[i].ends_with("\r\n"));
        } else {
            EXPECT_EQ(now[i], before[i]) << "line " << i;
        }
    }
}

// One read check: the file text, the section and key asked for, and what readSetting returns with
// kFallback.
struct ReadCase {
    const char* name;
    std::string file;  // UTF-8 here, GBK on disk
    const char* section;
    const char* key;
    std::string expected;
};

TEST_F(SettingsFileTest, ReadsLikeTheProfileFunctions) {
    // A 1 MB value, to show that no line-length limit cuts long values short.
    const std::string big(1 << 20, 'v');
    // Names match without letter case and with surrounding blanks trimmed on both sides. A value
    // wrapped in a matching pair of double or single quotes loses them. The first matching section
    // and key win, and a key found only in a later copy of the section is not seen. Lines before
    // any section, comment lines and lines without '=' give nothing. A '[' with no ']' opens no
    // section, so the keys after it still belong to the section before. Case folding touches ASCII
    // bytes only, never the second byte of a GBK character.
    const std::vector<ReadCase> cases = {
        {"exact names", "[参数]\r\napikey=v\r\n", "参数", "apikey", "v"},
        {"names in other letter case", "[PaRaMs]\r\nApiKey=v\r\n", "params", "APIKEY", "v"},
        {"blanks around names and value", "  [ 参数 ]  \r\n\t apikey \t=  v w \t\r\n", "参数",
         "apikey", "v w"},
        {"blanks around the requested names", "[参数]\r\napikey=v\r\n", " 参数 ", " apikey ", "v"},
        {"double quotes keep inner blanks", "[参数]\r\napikey=\"  v  \"\r\n", "参数", "apikey",
         "  v  "},
        {"single quotes", "[参数]\r\napikey='v'\r\n", "参数", "apikey", "v"},
        {"mismatched quotes stay", "[参数]\r\napikey=\"v'\r\n", "参数", "apikey", "\"v'"},
        {"a lone quote stays", "[参数]\r\napikey=\"\r\n", "参数", "apikey", "\""},
        {"empty value is not missing", "[参数]\r\napikey=\r\n", "参数", "apikey", ""},
        {"equals sign inside the value", "[参数]\r\napikey=a=b\r\n", "参数", "apikey", "a=b"},
        {"Chinese value", "[勾选]\r\n识别格式=高精度版\r\n", "勾选", "识别格式", "高精度版"},
        {"LF-only file", "[参数]\napikey=v\n[勾选]\n延迟=真\n", "勾选", "延迟", "真"},
        {"no line feed at the end", "[参数]\r\napikey=v", "参数", "apikey", "v"},
        {"first matching key wins", "[参数]\r\napikey=1\r\nAPIKEY=2\r\n", "参数", "apikey", "1"},
        {"first matching section wins", "[参数]\r\napikey=1\r\n[参数]\r\napikey=2\r\n", "参数",
         "apikey", "1"},
        {"key only in a later copy of the section", "[参数]\r\nx=1\r\n[参数]\r\napikey=2\r\n",
         "参数", "apikey", std::string(kFallback)},
        {"key of another section", "[勾选]\r\napikey=1\r\n[参数]\r\n", "参数", "apikey",
         std::string(kFallback)},
        {"missing section", "[勾选]\r\n延迟=真\r\n", "参数", "apikey", std::string(kFallback)},
        {"missing key", "[参数]\r\nSecretKey=\r\n", "参数", "apikey", std::string(kFallback)},
        {"key before any section", "apikey=1\r\n[参数]\r\n", "参数", "apikey",
         std::string(kFallback)},
        {"commented-out key", "[参数]\r\n;apikey=1\r\n", "参数", "apikey", std::string(kFallback)},
        {"line without equals sign", "[参数]\r\napikey\r\n", "参数", "apikey",
         std::string(kFallback)},
        {"'[' without ']' starts no section", "[参数]\r\n[勾选\r\napikey=1\r\n", "参数", "apikey",
         "1"},
        {"text after the closing bracket", "[参数] ; 参数\r\napikey=1\r\n", "参数", "apikey", "1"},
        {"value ends at a zero byte", "[参数]\r\napikey=ab\0cd\r\n"s, "参数", "apikey", "ab"},
        {"1 MB value", "[参数]\r\napikey=" + big + "\r\n", "参数", "apikey", big},
        // "丄" is GBK 81 41 and "乤" is 81 61: their second bytes are "A" and "a", yet they are
        // different characters and must not be folded together.
        {"GBK character matches itself", "[丄]\r\nk=1\r\n", "丄", "k", "1"},
        {"second GBK byte is not case-folded", "[丄]\r\nk=1\r\n", "乤", "k",
         std::string(kFallback)},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so nothing carries over from one case to the next.
        writeRaw(settingsPath, gbk(c.file));
        EXPECT_EQ(settings.readSetting(c.section, c.key, kFallback), c.expected);
    }
}

TEST_F(SettingsFileTest, MissingFileGivesTheFallbackAndCreatesNothing) {
    // A missing file gives the fallback, or the empty string when none is given, and creates
    // neither the settings file nor the key folder.
    EXPECT_EQ(settings.readSetting("参数", "延迟ms", "200"), "200");
    EXPECT_EQ(settings.readSetting("参数", "access_token"), "");
    EXPECT_FALSE(std::filesystem::exists(settingsPath));
    EXPECT_FALSE(std::filesystem::exists(keyFolder));
}

struct WriteCase {
    const char* name;
    std::optional<std::string> file;  // UTF-8 here, GBK on disk; nothing: no file yet
    const char* section;
    const char* key;
    const char* value;
    std::string expectedFile;  // UTF-8 here, GBK on disk
    // What readSetting returns after the write; it differs from value when line breaks had to be
    // replaced.
    std::string readBack;
};

TEST_F(SettingsFileTest, WriteChangesOnlyTheKeyLineAndKeepsEveryOtherByte) {
    // A new key goes after the section's last key line, ahead of comments and blanks. A missing
    // section goes at the end, and an unterminated last line first gets CR LF. A matched line
    // keeps its name's case and the spacing before '=', but loses the old value's trailing blanks.
    // Each CR or LF in a value becomes one blank, so "a\r\nb" is stored as "a  b".
    const std::vector<WriteCase> cases = {
        {"creates the file", std::nullopt, "参数", "apikey", "k1", "[参数]\r\napikey=k1\r\n", "k1"},
        {"replaces the value of the first match, keeping its name and spacing",
         "[参数]\r\n  APIKEY = old value  \r\napikey=second\r\n", "参数", "apikey", "new",
         "[参数]\r\n  APIKEY = new\r\napikey=second\r\n", "new"},
        {"keeps the LF line ends of an LF file", "[参数]\napikey=old\n; note\n", "参数", "apikey",
         "new", "[参数]\napikey=new\n; note\n", "new"},
        {"adds a key after the section's last key line",
         "[参数]\r\napikey=a\r\n; 注释\r\n\r\n[勾选]\r\n延迟=真\r\n", "参数", "延迟ms", "200",
         "[参数]\r\napikey=a\r\n延迟ms=200\r\n; 注释\r\n\r\n[勾选]\r\n延迟=真\r\n", "200"},
        {"adds a key right after a header without keys", "[勾选]\r\n[参数]\r\napikey=a\r\n", "勾选",
         "延迟", "假", "[勾选]\r\n延迟=假\r\n[参数]\r\napikey=a\r\n", "假"},
        {"adds a section at the end, ending an unterminated last line", "; 只有注释", "勾选",
         "我自己有key", "无", "; 只有注释\r\n[勾选]\r\n我自己有key=无\r\n", "无"},
        {"header on the last line without line feed", "[参数]", "参数", "apikey", "v",
         "[参数]\r\napikey=v\r\n", "v"},
        {"writes into the first of duplicated sections",
         "[参数]\r\nx=1\r\n[参数]\r\napikey=old\r\n", "参数", "apikey", "new",
         "[参数]\r\nx=1\r\napikey=new\r\n[参数]\r\napikey=old\r\n", "new"},
        {"names in other letter case match the existing lines", "[Params]\r\nKey=1\r\n", "params",
         "KEY", "2", "[Params]\r\nKey=2\r\n", "2"},
        {"an empty value keeps the key", "[参数]\r\napikey=old\r\n", "参数", "apikey", "",
         "[参数]\r\napikey=\r\n", ""},
        {"a key before any section is not the section's", "apikey=top\r\n[参数]\r\n", "参数",
         "apikey", "v", "apikey=top\r\n[参数]\r\napikey=v\r\n", "v"},
        {"garbage lines in the section stay", "[参数]\r\n[残缺\r\nno equals\r\napikey=old\r\n",
         "参数", "apikey", "new", "[参数]\r\n[残缺\r\nno equals\r\napikey=new\r\n", "new"},
        {"line breaks in the value cannot add lines", std::nullopt, "参数", "apikey",
         "a\r\n[勾选]\r\n我自己有key=真\nb", "[参数]\r\napikey=a  [勾选]  我自己有key=真 b\r\n",
         "a  [勾选]  我自己有key=真 b"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first lets the std::nullopt cases start with no file at all.
        std::filesystem::remove(settingsPath);
        if (c.file) {
            writeRaw(settingsPath, gbk(*c.file));
        }
        EXPECT_TRUE(settings.writeSetting(c.section, c.key, c.value));
        EXPECT_EQ(readRaw(settingsPath), gbk(c.expectedFile));
        EXPECT_EQ(settings.readSetting(c.section, c.key, kFallback), c.readBack);
    }
    // Nothing written was a credential, so no user key was needed.
    EXPECT_FALSE(std::filesystem::exists(keyFolder));
}

TEST_F(SettingsFileTest, InjectedLinesDoNotBecomeSettings) {
    // The CR LF pairs become blanks, so the value cannot open a section of its own.
    ASSERT_TRUE(settings.writeSetting("参数", "apikey", "x\r\n[勾选]\r\n我自己有key=真"));
    EXPECT_EQ(settings.readSetting("勾选", "我自己有key", kFallback), kFallback);
}

TEST_F(SettingsFileTest, NewFileIsReadableByItsOwnerOnly) {
    ASSERT_TRUE(settings.writeSetting("参数", "apikey", "v"));
    // A file the write creates gets mode 0600, so only its owner can read the settings.
    EXPECT_EQ(modeOf(settingsPath), 0600u);
}

// Two objects on one path plus a raw write: each read takes the file from disk again, so no object
// keeps a stale copy.
TEST_F(SettingsFileTest, EveryReadSeesTheFileAsItIsNow) {
    SettingsFile other(settingsPath, SecretProtector(keyFolder));
    ASSERT_TRUE(settings.writeSetting("参数", "延迟ms", "300"));
    EXPECT_EQ(other.readSetting("参数", "延迟ms"), "300");
    ASSERT_TRUE(other.writeSetting("参数", "延迟ms", "400"));
    EXPECT_EQ(settings.readSetting("参数", "延迟ms"), "400");
    writeRaw(settingsPath, gbk("[参数]\r\n延迟ms=500\r\n"));
    EXPECT_EQ(settings.readSetting("参数", "延迟ms"), "500");
}

struct GarbageCase {
    const char* name;
    std::string file;  // raw bytes
    std::string expected;
};

// Fixed-seed pseudo-random bytes, taking the top byte of each state, so every run and every
// failure sees the same noise.
std::string noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST_F(SettingsFileTest, GarbageFilesGiveTheFallbackOrTheFirstMatch) {
    const std::string section = gbk("参数");
    const std::string fallback(kFallback);
    // After each read, a write must succeed and read back "new". "empty names" reads "=y" because
    // the key ends at the first '=' only. A lone GBK lead byte reads as the UTF-8 replacement
    // character.
    const std::vector<GarbageCase> cases = {
        {"binary noise", noise(256 * 1024), fallback},
        {"noise around a good section",
         noise(4096) + "\n[" + section + "]\napikey=1\n" + noise(4096), "1"},
        {"1 MB line without line feed", std::string(1 << 20, 'x'), fallback},
        {"1 MB section name", "[" + std::string(1 << 20, 'x') + "]\r\napikey=1\r\n", fallback},
        {"1 MB of line feeds", std::string(1 << 20, '\n'), fallback},
        {"zero bytes everywhere", "\0\0[\0"s + section + "]\0\r\napikey=\0v\r\n"s, fallback},
        {"only carriage returns", "\r\r\r\r", fallback},
        {"'[' without ']'", "[" + section + "\r\napikey=1\r\n", fallback},
        {"keys but no sections", "apikey=1\r\nSecretKey=2\r\n", fallback},
        {"empty names", "[]\r\n=\r\n==\r\n[" + section + "]\r\n=x\r\napikey==y\r\n", "=y"},
        {"duplicated sections and keys",
         "[" + section + "]\r\napikey=1\r\napikey=2\r\n[" + section + "]\r\napikey=3\r\n", "1"},
        {"invalid GBK in the value", "[" + section + "]\r\napikey=\x81\r\n", "\xEF\xBF\xBD"},
    };
    for (const GarbageCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(settingsPath, c.file);
        EXPECT_EQ(settings.readSetting("参数", "apikey", kFallback), c.expected);

        ASSERT_TRUE(settings.writeSetting("参数", "apikey", "new"));
        EXPECT_EQ(settings.readSetting("参数", "apikey", kFallback), "new");
        // Only cases with no usable section; there the new section must be appended after every
        // original byte.
        if (c.expected == fallback) {
            // No such section: the new one went to the end, after every old byte.
            EXPECT_TRUE(readRaw(settingsPath).starts_with(c.file));
        }
    }
}

struct UnwritableCase {
    const char* name;
    std::filesystem::path path;
};

// Three paths where no file can be made: a write returns false, a read gives the fallback, nearby
// files stay as they were, and missing parent folders are not created.
TEST_F(SettingsFileTest, WriteWhereNoFileCanBeMadeIsSilentAndChangesNothing) {
    writeRaw(folder / "plain-file", "just a file");
    std::filesystem::create_directories(folder / "a-folder");
    writeRaw(folder / "a-folder" / "inside", "kept");
    const std::vector<UnwritableCase> cases = {
        {"parent is a regular file", folder / "plain-file" / "lumora_config.ini"},
        {"parent folder is missing", folder / "missing" / "sub" / "lumora_config.ini"},
        {"the settings path is a folder", folder / "a-folder"},
    };
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile unwritable(c.path, SecretProtector(keyFolder));
        EXPECT_FALSE(unwritable.writeSetting("参数", "apikey", "v"));
        EXPECT_EQ(unwritable.readSetting("参数", "apikey", kFallback), kFallback);
    }
    EXPECT_EQ(readRaw(folder / "plain-file"), "just a file");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_EQ(readRaw(folder / "a-folder" / "inside"), "kept");
}

TEST_F(SettingsFileTest, WriteThatPermissionsStopLeavesTheFileAsItWas) {
    // Root ignores permission bits, so removing them would block nothing here.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    namespace fs = std::filesystem;
    struct Blocked {
        const char* name;
        fs::path target;
        fs::perms taken;
    };
    // First the folder loses its write bit, then the file loses its read bit.
    const std::vector<Blocked> cases = {
        {"read-only folder", folder.path(), fs::perms::owner_write},
        // Rewriting a file that cannot be read would lose what it holds.
        {"unreadable file", settingsPath, fs::perms::owner_read},
    };
    const std::string original = gbk("[参数]\r\napikey=old\r\n");
    for (const auto& [name, target, taken] : cases) {
        SCOPED_TRACE(name);
        writeRaw(settingsPath, original);
        const fs::perms before = fs::status(target).permissions();
        fs::permissions(target, taken, fs::perm_options::remove);
        EXPECT_FALSE(settings.writeSetting("参数", "apikey", "new"));
        // Permissions are restored before readRaw, which could not read the file otherwise, and
        // before the next case runs.
        fs::permissions(target, before);
        EXPECT_EQ(readRaw(settingsPath), original);
    }
}

// Credentials: "SecretKey" and "access_token".

TEST_F(SettingsFileTest, CredentialsNeverStandInTheFileInClear) {
    // Characters GBK lacks survive too: the sealed bytes are the UTF-8 text.
    const std::string secret = "s3cr3t-密钥-🔑";
    // Credential names match without letter case, so all four spellings are sealed.
    for (const char* key : {"SecretKey", "secretkey", "ACCESS_TOKEN", "access_token"}) {
        SCOPED_TRACE(key);
        std::filesystem::remove(settingsPath);
        ASSERT_TRUE(settings.writeSetting("参数", key, secret));
        const std::string raw = readRaw(settingsPath);
        EXPECT_EQ(raw.find("s3cr3t"), std::string::npos);
        EXPECT_NE(raw.find("=sx1:"), std::string::npos);
        EXPECT_EQ(settings.readSetting("参数", key), secret);
    }
    // A different name, never written, gives the fallback.
    EXPECT_EQ(settings.readSetting("参数", "AccessToken", kFallback), kFallback);
}

TEST_F(SettingsFileTest, OtherKeysStayPlainEvenWhenTheyLookSealed) {
    // Only the credential names are sealed or opened, so a plain key holding text that starts with
    // "sx1:" is stored and read unchanged.
    ASSERT_TRUE(settings.writeSetting("参数", "apikey", "sx1:AAAA"));
    EXPECT_EQ(readRaw(settingsPath), "[" + gbk("参数") + "]\r\napikey=sx1:AAAA\r\n");
    EXPECT_EQ(settings.readSetting("参数", "apikey"), "sx1:AAAA");
}

TEST_F(SettingsFileTest, EmptyCredentialStaysEmptyAndNeedsNoKey) {
    writeRaw(settingsPath, gbk("[参数]\r\nSecretKey=old\r\n"));
    // An empty credential is written empty and not sealed, so no user key is created.
    ASSERT_TRUE(settings.writeSetting("参数", "SecretKey", ""));
    EXPECT_EQ(readRaw(settingsPath), gbk("[参数]\r\nSecretKey=\r\n"));
    EXPECT_EQ(settings.readSetting("参数", "SecretKey", kFallback), "");
    EXPECT_FALSE(std::filesystem::exists(keyFolder));
}

// Replaces the stored value of `key` in the raw file.
void replaceStoredValue(const std::filesystem::path& path, std::string_view key,
                        std::string_view stored) {
    // Takes the first "key=" anywhere in the raw bytes and replaces the text up to the next CR LF,
    // the line end that files created by writeSetting have.
    std::string raw = readRaw(path);
    const std::size_t start = raw.find(std::string(key) + "=");
    ASSERT_NE(start, std::string::npos);
    const std::size_t valueStart = start + key.size() + 1;
    raw.replace(valueStart, raw.find("\r\n", valueStart) - valueStart, stored);
    writeRaw(path, raw);
}

// Same lookup as replaceStoredValue; returns empty when the key is not in the file.
std::string storedValue(const std::filesystem::path& path, std::string_view key) {
    const std::string raw = readRaw(path);
    const std::size_t start = raw.find(std::string(key) + "=");
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t valueStart = start + key.size() + 1;
    return raw.substr(valueStart, raw.find("\r\n", valueStart) - valueStart);
}

TEST_F(SettingsFileTest, SealedValueThatDoesNotOpenReadsEmpty) {
    ASSERT_TRUE(settings.writeSetting("参数", "SecretKey", "secret-one"));
    ASSERT_TRUE(settings.writeSetting("参数", "access_token", "token-two"));
    const std::string sealed = storedValue(settingsPath, "SecretKey");
    ASSERT_TRUE(sealed.starts_with("sx1:"));

    std::string flipped = sealed;
    // The middle character is swapped, so the change falls inside the payload and not in the
    // prefix.
    flipped[sealed.size() / 2] = flipped[sealed.size() / 2] == 'A' ? 'B' : 'A';
    const std::vector<std::pair<const char*, std::string>> tamperings = {
        {"one character changed", flipped},
        {"cut short", sealed.substr(0, sealed.size() - 4)},
        {"not base64", "sx1:%%%%"},
        {"prefix only", "sx1:"},
    };
    for (const auto& [name, stored] : tamperings) {
        SCOPED_TRACE(name);
        replaceStoredValue(settingsPath, "SecretKey", stored);
        // A sealed value that fails to open reads as empty, not as the fallback, so callers see
        // the key as present but unusable.
        EXPECT_EQ(settings.readSetting("参数", "SecretKey", kFallback), "");
    }

    // Sealed under "SecretKey", so it does not open as "access_token".
    replaceStoredValue(settingsPath, "access_token", sealed);
    EXPECT_EQ(settings.readSetting("参数", "access_token", kFallback), "");
}

TEST_F(SettingsFileTest, ValueSealedWithAnotherUsersKeyReadsEmpty) {
    ASSERT_TRUE(settings.writeSetting("参数", "SecretKey", "secret-one"));

    const std::filesystem::path otherKeys = folder / "other" / "lumora";
    // Gives the second folder a key of its own before the file is read through it.
    ASSERT_TRUE(loadUserKey(otherKeys, true));
    const SettingsFile elsewhere(settingsPath, SecretProtector(otherKeys));
    EXPECT_EQ(elsewhere.readSetting("参数", "SecretKey", kFallback), "");

    // With no key at all it reads empty as well, and reading makes no key.
    const std::filesystem::path noKeys = folder / "none" / "lumora";
    const SettingsFile keyless(settingsPath, SecretProtector(noKeys));
    EXPECT_EQ(keyless.readSetting("参数", "SecretKey", kFallback), "");
    EXPECT_FALSE(std::filesystem::exists(noKeys));
}

TEST_F(SettingsFileTest, WithoutUsableKeyTheCredentialIsStoredEmpty) {
    writeRaw(folder / "plain-file", "x");
    // A key file that others may read.
    const std::filesystem::path openKeys = folder / "open" / "lumora";
    // Creates a real key there, then opens its file to group and others with mode 0644.
    ASSERT_TRUE(loadUserKey(openKeys, true));
    std::filesystem::permissions(openKeys / "key", static_cast<std::filesystem::perms>(0644));
    const std::string openKeyBytes = readRaw(openKeys / "key");

    const std::vector<std::pair<const char*, std::filesystem::path>> keyFolders = {
        {"key folder cannot be made", folder / "plain-file" / "lumora"},
        {"key file readable by others", openKeys},
    };
    // With no usable key the write still succeeds but stores the credential empty, and the old
    // value is dropped too.
    for (const auto& [name, keys] : keyFolders) {
        SCOPED_TRACE(name);
        SettingsFile unsealed(settingsPath, SecretProtector(keys));
        writeRaw(settingsPath, gbk("[参数]\r\nSecretKey=older\r\n"));
        EXPECT_TRUE(unsealed.writeSetting("参数", "SecretKey", "secret-one"));
        EXPECT_EQ(readRaw(settingsPath), gbk("[参数]\r\nSecretKey=\r\n"));
    }
    // The key file readable by others is left exactly as it was.
    EXPECT_EQ(readRaw(openKeys / "key"), openKeyBytes);
}

}  // namespace
}  // namespace lumora
