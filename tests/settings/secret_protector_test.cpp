/*
 * Checks SecretProtector, which seals text under a key kept in a given folder into a
 * "sx1:"-prefixed base64 form and opens it again only with the same key and the same name. Each
 * test starts from a fresh temporary folder, and the key is created by the first protect call,
 * never by unprotect. The tests round-trip awkward text, require a new nonce per seal and
 * owner-only key permissions, and require that tampered, malformed, wrongly named or foreign-keyed
 * forms all fail to open.
 */
#include "settings/secret_protector.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/settings_test_support.h"

namespace lumora {
namespace {

using namespace std::string_literals;
using settings_test::modeOf;
using settings_test::TempFolder;

// The name given with every seal; opening under another name fails, as the access_token check in
// MalformedStoredFormsDoNotOpen shows.
constexpr std::string_view kName = "secretkey";

// True when every character is in the standard base64 alphabet or is '='; an empty text also
// passes, since find_first_not_of then returns npos.
bool isBase64Text(std::string_view text) {
    return text.find_first_not_of(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") ==
           std::string_view::npos;
}

class SettingsSecretProtectorTest : public ::testing::Test {
  protected:
    TempFolder folder;
    std::filesystem::path keyFolder = folder / "data" / "lumora";
    // Declared after folder and keyFolder because members are built in declaration order and the
    // protector needs keyFolder already set.
    SecretProtector protector{keyFolder};
};

TEST_F(SettingsSecretProtectorTest, SealedTextOpensToTheSameBytes) {
    // Empty, one byte, a long token-like text, 1000 bytes, multibyte UTF-8, and a zero byte with
    // CR LF; the s suffix keeps the zero byte, which a plain literal would cut off.
    const std::vector<std::string> plains = {
        "",
        "a",
        "24.abcdef0123456789.2592000.1700000000.282335-12345678",
        std::string(1000, 'k'),
        "密钥🔑",
        "zero\0byte\r\nand line breaks"s,
    };
    for (const std::string& plain : plains) {
        SCOPED_TRACE(plain);
        const std::optional<std::string> sealed = protector.protect(plain, kName);
        ASSERT_TRUE(sealed);
        ASSERT_TRUE(SecretProtector::isProtected(*sealed));
        EXPECT_TRUE(isBase64Text(sealed->substr(SecretProtector::kPrefix.size()))) << *sealed;
        // A one-character plain can show up in base64 by chance, and an empty one is found at
        // position 0, so only longer plains are checked for standing in clear.
        if (plain.size() > 1) {
            EXPECT_EQ(sealed->find(plain), std::string::npos);
        }
        EXPECT_EQ(protector.unprotect(*sealed, kName), plain);
    }
}

TEST_F(SettingsSecretProtectorTest, EverySealUsesAFreshNonce) {
    const std::optional<std::string> first = protector.protect("same", kName);
    const std::optional<std::string> second = protector.protect("same", kName);
    ASSERT_TRUE(first && second);
    // Equal plains seal differently, so repeated seals cannot be told to hold the same text.
    EXPECT_NE(*first, *second);
    EXPECT_EQ(protector.unprotect(*second, kName), "same");
}

TEST_F(SettingsSecretProtectorTest, FirstSealCreatesThePrivateKeyAndOpeningCreatesNone) {
    const SecretProtector reader(folder / "reader" / "lumora");
    // A protector whose folder does not exist cannot open anything, and trying creates none of its
    // folders.
    EXPECT_FALSE(reader.unprotect("sx1:AAAA", kName));
    EXPECT_FALSE(std::filesystem::exists(folder / "reader"));

    ASSERT_TRUE(protector.protect("x", kName));
    // After the first seal the key folder is 0700 and the key file 0600, so only the owner can
    // reach the key.
    EXPECT_EQ(modeOf(keyFolder), 0700u);
    EXPECT_EQ(modeOf(keyFolder / "key"), 0600u);
}

TEST_F(SettingsSecretProtectorTest, AnyChangedCharacterMakesTheSealFail) {
    // Sealed sizes of 40, 41 and 42 bytes: base64 with two, one and no padding characters, so
    // padding and the unused bits before it are covered too.
    for (const char* plain : {"", "x", "xy"}) {
        const std::optional<std::string> sealed = protector.protect(plain, kName);
        ASSERT_TRUE(sealed);
        for (std::size_t i = SecretProtector::kPrefix.size(); i < sealed->size(); ++i) {
            std::string changed = *sealed;
            // Each payload character in turn becomes 'A', or 'B' when it already is 'A', so the
            // copy always differs in exactly one place.
            changed[i] = changed[i] == 'A' ? 'B' : 'A';
            EXPECT_FALSE(protector.unprotect(changed, kName))
                << "position " << i << " of " << *sealed;
        }
    }
}

TEST_F(SettingsSecretProtectorTest, MalformedStoredFormsDoNotOpen) {
    const std::optional<std::string> sealed = protector.protect("secret", kName);
    ASSERT_TRUE(sealed);
    const std::string payload = sealed->substr(SecretProtector::kPrefix.size());
    // Every form here must fail to open: wrong prefix case, empty or padding-only payload,
    // characters outside the standard alphabet, too short, cut, or with extra bytes after the
    // payload.
    const std::vector<std::pair<const char*, std::string>> forms = {
        {"plain text", "secret"},
        {"prefix in other letter case", "SX1:" + payload},
        {"prefix only", "sx1:"},
        {"padding only", "sx1:===="},
        {"not base64", "sx1:not base64!"},
        {"URL-safe alphabet", "sx1:" + std::string(60, '-')},
        {"shorter than nonce and tag", "sx1:QUJD"},
        {"cut short", sealed->substr(0, sealed->size() - 4)},
        {"trailing bytes", *sealed + "AAAA"},
        {"trailing blank", *sealed + " "},
    };
    for (const auto& [name, form] : forms) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(protector.unprotect(form, kName));
    }
    EXPECT_FALSE(protector.unprotect(*sealed, "access_token"));
    // The untouched seal still opens under its own name, so the failures above came from the forms
    // and not from a broken key.
    EXPECT_EQ(protector.unprotect(*sealed, kName), "secret");
}

TEST_F(SettingsSecretProtectorTest, AnotherKeyCannotOpenTheSeal) {
    const std::optional<std::string> sealed = protector.protect("secret", kName);
    ASSERT_TRUE(sealed);
    const SecretProtector other(folder / "other" / "lumora");
    ASSERT_TRUE(other.protect("warm-up", kName));  // gives it a key of its own
    // The second protector's key differs from the first, so it cannot open the first one's seal.
    EXPECT_FALSE(other.unprotect(*sealed, kName));
}

}  // namespace
}  // namespace lumora
