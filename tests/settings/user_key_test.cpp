/*
 * Tests for loadUserKey and defaultUserKeyFolder, each run against a fresh TempFolder whose key
 * lives at share/lumora/key. loadUserKey(folder, create) returns an optional UserKey: with create
 * false it only reads, and with create true it may also make the folders and the file. The cases
 * cover modes 0700/0600 and a size of exactly UserKey::kSize. They also check that loose modes,
 * wrong sizes, links and folders are refused, with the refused file left as it was. Eight threads
 * racing to create must all end up with the one stored key.
 */
#include "settings/user_key.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "settings/settings_test_support.h"

namespace lumora {
namespace {

using settings_test::modeOf;
using settings_test::readRaw;
using settings_test::ScopedEnvironment;
using settings_test::TempFolder;
using settings_test::writeRaw;

class SettingsUserKeyTest : public ::testing::Test {
  protected:
    TempFolder folder;
    std::filesystem::path keyFolder = folder / "share" / "lumora";
    std::filesystem::path keyFile = keyFolder / "key";
};

TEST_F(SettingsUserKeyTest, CreatedOnceOnRequestWithOwnerOnlyModes) {
    // With create false and nothing on disk the load comes back empty and makes nothing, not even
    // the outer share folder.
    EXPECT_FALSE(loadUserKey(keyFolder, false));
    EXPECT_FALSE(std::filesystem::exists(folder / "share"));

    // create true makes both missing folders and the file; the folder gets 0700 and the file 0600,
    // with the file exactly kSize bytes long.
    const std::optional<UserKey> created = loadUserKey(keyFolder, true);
    ASSERT_TRUE(created);
    EXPECT_EQ(modeOf(keyFolder), 0700u);
    EXPECT_EQ(modeOf(keyFile), 0600u);
    EXPECT_EQ(std::filesystem::file_size(keyFile), UserKey::kSize);
    // Nothing else is left behind in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(keyFolder),
                            std::filesystem::directory_iterator()),
              1);

    const std::string bytes = readRaw(keyFile);
    // The optionals are compared whole: a later load, with or without create, yields the same key
    // and leaves the stored bytes untouched.
    EXPECT_TRUE(loadUserKey(keyFolder, false) == created);
    EXPECT_TRUE(loadUserKey(keyFolder, true) == created);
    EXPECT_EQ(readRaw(keyFile), bytes);
}

TEST_F(SettingsUserKeyTest, KeysOfTwoFoldersDiffer) {
    const std::optional<UserKey> one = loadUserKey(keyFolder, true);
    const std::optional<UserKey> two = loadUserKey(folder / "two", true);
    ASSERT_TRUE(one && two);
    EXPECT_FALSE(*one == *two);
}

TEST_F(SettingsUserKeyTest, KeyFileThatOthersMayTouchIsRefusedAndKept) {
    // Only modes with no group or other bits pass (0600, 0400); a single read or write bit for
    // group or others, such as 0640 or 0602, refuses the key.
    const std::vector<std::pair<unsigned, bool>> modes = {
        {0600, true},  {0400, true},  {0640, false}, {0604, false},
        {0644, false}, {0620, false}, {0602, false}, {0666, false},
    };
    ASSERT_TRUE(loadUserKey(keyFolder, true));
    const std::string bytes = readRaw(keyFile);
    for (const auto& [mode, accepted] : modes) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        // The octal number is cast straight to perms, whose values are the POSIX permission bits.
        std::filesystem::permissions(keyFile, static_cast<std::filesystem::perms>(mode));
        EXPECT_EQ(loadUserKey(keyFolder, false).has_value(), accepted);
        EXPECT_EQ(loadUserKey(keyFolder, true).has_value(), accepted);
        // A refusal, even with create true, changes neither the mode nor the contents.
        EXPECT_EQ(modeOf(keyFile), mode);
        EXPECT_EQ(readRaw(keyFile), bytes);
    }
}

TEST_F(SettingsUserKeyTest, DamagedKeyFileIsRefusedAndNotReplaced) {
    struct Damage {
        const char* name;
        std::string bytes;
    };
    // Lengths 0, kSize - 1 and kSize + 1 bracket the only size accepted.
    const std::vector<Damage> damages = {
        {"empty", ""},
        {"one byte short", std::string(UserKey::kSize - 1, 'k')},
        {"one byte long", std::string(UserKey::kSize + 1, 'k')},
    };
    std::filesystem::create_directories(keyFolder);
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        writeRaw(keyFile, d.bytes);
        // Owner-only mode, so the length is the only fault in each case.
        std::filesystem::permissions(
            keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_FALSE(loadUserKey(keyFolder, true));
        EXPECT_EQ(readRaw(keyFile), d.bytes);
    }
}

TEST_F(SettingsUserKeyTest, KeyMustBeAPlainFileNotALinkOrFolder) {
    // A good key elsewhere, linked in: a link could be pointed at anyone's file.
    const std::filesystem::path good = folder / "good";
    ASSERT_TRUE(loadUserKey(good, true));
    std::filesystem::create_directories(keyFolder);
    // The link's target is a valid key with good modes, yet the link itself must be refused and
    // left in place.
    std::filesystem::create_symlink(good / "key", keyFile);
    EXPECT_FALSE(loadUserKey(keyFolder, true));
    EXPECT_TRUE(std::filesystem::is_symlink(keyFile));

    std::filesystem::remove(keyFile);
    // A folder named key is refused too and is neither removed nor replaced.
    std::filesystem::create_directory(keyFile);
    EXPECT_FALSE(loadUserKey(keyFolder, true));
    EXPECT_TRUE(std::filesystem::is_directory(keyFile));
}

TEST_F(SettingsUserKeyTest, ProgramsStartingTogetherAgreeOnOneKey) {
    constexpr int kCopies = 8;
    std::vector<std::optional<UserKey>> keys(kCopies);
    std::vector<std::thread> copies;
    for (int i = 0; i < kCopies; ++i) {
        copies.emplace_back(
            [&, i] { keys[static_cast<std::size_t>(i)] = loadUserKey(keyFolder, true); });
    }
    for (std::thread& copy : copies) {
        copy.join();
    }
    // Read back after all threads have joined, so this is the key that won the race.
    const std::optional<UserKey> stored = loadUserKey(keyFolder, false);
    ASSERT_TRUE(stored);
    for (const std::optional<UserKey>& key : keys) {
        ASSERT_TRUE(key);
        EXPECT_TRUE(*key == *stored);
    }
}

// An absolute, non-empty XDG_DATA_HOME gives <it>/lumora; an unset, empty or relative one falls
// back to HOME/.local/share/lumora; an unset or relative HOME gives no folder.
TEST(SettingsUserKeyFolder, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char* dataHome;  // nullptr: unset
        const char* home;
        std::optional<std::filesystem::path> expected;
    };
    const std::vector<Case> cases = {
        {"/x/data", "/home/u", "/x/data/lumora"},
        {nullptr, "/home/u", "/home/u/.local/share/lumora"},
        {"", "/home/u", "/home/u/.local/share/lumora"},
        {"relative/data", "/home/u", "/home/u/.local/share/lumora"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative-home", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.dataHome ? c.dataHome : "(unset)") << " / "
                                        << (c.home ? c.home : "(unset)"));
        // A nullptr value leaves the variable unset for this case.
        const ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        const ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(defaultUserKeyFolder(), c.expected);
    }
}

}  // namespace
}  // namespace lumora
