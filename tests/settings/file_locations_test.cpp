// Where the program keeps its files: beside itself when it may write there and is not an
// installed copy, else in the user's configuration and data folders.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "settings/file_locations.h"
#include "settings_test_support.h"

namespace lumora {
namespace {

using settings_test::ScopedEnvironment;
using settings_test::TempFolder;

struct LocationCase {
    const char* name;
    bool installed;  // the desktop entry stands in ../share/applications
    unsigned mode;   // of the program's folder
    bool besideProgram;
};

void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.name;
}

class FileLocations : public ::testing::TestWithParam<LocationCase> {};

// The program folder is root/bin, so an installed copy's desktop entry lies at
// root/share/applications, the sibling folder the installed field describes.
TEST_P(FileLocations, FollowTheProgramsFolder) {
    const LocationCase& c = GetParam();
    TempFolder root;
    const std::filesystem::path bin = root / "bin";
    std::filesystem::create_directories(bin);
    if (c.installed) {
        std::filesystem::create_directories(root / "share/applications");
        std::ofstream(root / "share/applications" / kDesktopEntryName) << "[Desktop Entry]\n";
    }
    ::chmod(bin.c_str(), c.mode);
    // XDG_CONFIG_HOME is cleared while XDG_DATA_HOME is set, so the expected settings folder comes
    // from HOME/.config and the data folder from XDG_DATA_HOME; each guard restores its variable
    // when the test ends.
    const ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    const ScopedEnvironment data("XDG_DATA_HOME", (root / "data").c_str());
    const ScopedEnvironment home("HOME", (root / "home").c_str());

    const lumora::FileLocations found = locateFiles(bin);
    EXPECT_EQ(found.besideProgram, c.besideProgram);
    if (c.besideProgram) {
        EXPECT_EQ(found.settingsFile, bin / "lumora_config.ini");
        EXPECT_EQ(found.dataFolder, bin);
        // Keeping files beside the program must not create the user's configuration folder either.
        EXPECT_FALSE(std::filesystem::exists(root / "home/.config/lumora"));
    } else {
        EXPECT_EQ(found.settingsFile, root / "home/.config/lumora/lumora_config.ini");
        EXPECT_EQ(found.dataFolder, root / "data/lumora");
        // Made ready for the settings file and the result and capture folders.
        EXPECT_TRUE(std::filesystem::is_directory(root / "home/.config/lumora"));
        EXPECT_TRUE(std::filesystem::is_directory(root / "data/lumora"));
    }
}

// Only a writable folder with no installed desktop entry keeps files beside the program; a
// read-only folder or an installed entry each sends them to the user folders.
INSTANTIATE_TEST_SUITE_P(
    Folders, FileLocations,
    ::testing::Values(LocationCase{"PortableWritable", false, 0755, true},
                      // Also for root, who could write anyway: the permissions decide.
                      LocationCase{"PortableReadOnly", false, 0555, false},
                      LocationCase{"InstalledWritable", true, 0755, false},
                      LocationCase{"InstalledReadOnly", true, 0555, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder is read-only, yet files still stay beside the program, because no user folder is
// usable: both XDG variables are unset and HOME is relative.
TEST(FileLocations, WithoutUserFoldersEverythingStaysBesideTheProgram) {
    TempFolder root;
    ::chmod(root.path().c_str(), 0555);
    const ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
    const ScopedEnvironment data("XDG_DATA_HOME", nullptr);
    const ScopedEnvironment home("HOME", "relative-home");
    const lumora::FileLocations found = locateFiles(root.path());
    EXPECT_TRUE(found.besideProgram);
    EXPECT_EQ(found.dataFolder, root.path());
}

// An absolute XDG_CONFIG_HOME wins over HOME; a relative one is ignored, so HOME/.config is used.
// The inner block restores the variables before the second pair is set.
TEST(FileLocations, ConfigFolderFollowsXdgConfigHomeElseHome) {
    {
        const ScopedEnvironment config("XDG_CONFIG_HOME", "/x/config");
        const ScopedEnvironment home("HOME", "/home/u");
        EXPECT_EQ(userConfigFolder(), std::filesystem::path("/x/config/lumora"));
    }
    const ScopedEnvironment config("XDG_CONFIG_HOME", "relative/config");
    const ScopedEnvironment home("HOME", "/home/u");
    EXPECT_EQ(userConfigFolder(), std::filesystem::path("/home/u/.config/lumora"));
}

}  // namespace
}  // namespace lumora
