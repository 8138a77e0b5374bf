/*
 * Checks what the window takes from its settings file at startup: defaults when there is none, the
 * first hotkey registration, restored texts and token, check boxes driven by stored words, an
 * api_host override of the endpoints, a garbage file, and a run directory that cannot hold files.
 * Each test writes settings through settings_ before start() and then reads the window's controls
 * and state_. Because restoring states runs no click handler, several tests also check that the
 * file is left unchanged.
 */
#include <QAbstractButton>
#include <QLineEdit>

#include <fstream>

#include "base/file_io.h"
#include "ocr/control_names.h"
#include "ocr/setting_keys.h"
#include "window_fixture.h"

namespace lumora::testing {
namespace {

using namespace std::string_view_literals;

// Default endpoints of the two variants. state_.generalEndpointUrl switches between them with the
// variant box.
constexpr auto kStandardUrl = "https://aip.baidubce.com/rest/2.0/ocr/v1/general_basic"sv;
constexpr auto kAccurateUrl = "https://aip.baidubce.com/rest/2.0/ocr/v1/accurate_basic"sv;

TEST_F(WindowTest, FirstStartWithoutAFileKeepsTheFormAndWritesNothing) {
    std::vector<std::string> shown;
    // Records every box's text, so an empty list proves that startup showed nothing.
    dialogs::setObserver(
        [&](const dialogs::ShownBox& box) { shown.push_back(box.text.toStdString()); });
    MainWindow& window = start();

    EXPECT_TRUE(shown.empty());
    // Without a file, the form's own defaults stay and startup does not create one.
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
    EXPECT_EQ(window.text(control::kDelayEdit), "200");
    EXPECT_EQ(window.text(control::kApiKeyEdit), "");
    EXPECT_TRUE(state_.accessToken.empty());
    EXPECT_EQ(state_.generalEndpointUrl, kStandardUrl);
    EXPECT_EQ(state_.detectDirection, "false");
    EXPECT_EQ(state_.resultFileSymbol, "：");
    EXPECT_TRUE(window.isChecked(control::kStandardBox));
    EXPECT_TRUE(window.isChecked(control::kDemoModeBox));
}

// Exactly one registration after start. Its pair and id are compared as raw numbers.
TEST_F(WindowTest, StartupRegistersAltAFirst) {
    start();
    ASSERT_EQ(hotkeys_.registered.size(), 1u);
    EXPECT_EQ(hotkeys_.registered[0], std::make_pair(4, 65));
    EXPECT_EQ(state_.hotkeyId, 41);
}

TEST_F(WindowTest, StartupRestoresTextsAndTheProtectedToken) {
    settings_.writeSetting(setting::kParameters, setting::kApiKey, "ak-123");
    settings_.writeSetting(setting::kParameters, setting::kSecretKey, "sk-456");
    // The token is written through settings_ and comes back in clear in state_.accessToken after
    // start.
    settings_.writeSetting(setting::kParameters, setting::kAccessToken, "24.tok");
    settings_.writeSetting(setting::kParameters, setting::kDelayMs, "750");
    MainWindow& window = start();
    EXPECT_EQ(window.text(control::kApiKeyEdit), "ak-123");
    EXPECT_EQ(window.text(control::kSecretKeyEdit), "sk-456");
    EXPECT_EQ(window.text(control::kDelayEdit), "750");
    EXPECT_EQ(state_.accessToken, "24.tok");
}

struct StoredOptionCase {
    const char* name;
    // ticks are written under the ticks section before start. checked and unchecked list the boxes
    // expected after it.
    std::vector<std::pair<std::string_view, std::string_view>> ticks;  // key, value under "勾选"
    std::vector<std::string_view> checked;
    std::vector<std::string_view> unchecked;
    std::string_view endpoint;
    std::string_view detectDirection;
};

class StoredOptionsTest : public WindowTest,
                          public ::testing::WithParamInterface<StoredOptionCase> {};

TEST_P(StoredOptionsTest, StartupChecksOnlyWhatIsStoredAsTrue) {
    const StoredOptionCase& c = GetParam();
    for (const auto& [key, value] : c.ticks) {
        settings_.writeSetting(setting::kTicks, key, value);
    }
    // A snapshot taken after the ticks are written and compared once start() is done.
    const auto before = readWholeFile(settingsPath());
    MainWindow& window = start();
    for (std::string_view box : c.checked) {
        EXPECT_TRUE(window.isChecked(box)) << std::string(box);
    }
    for (std::string_view box : c.unchecked) {
        EXPECT_FALSE(window.isChecked(box)) << std::string(box);
    }
    EXPECT_EQ(state_.generalEndpointUrl, c.endpoint);
    EXPECT_EQ(state_.detectDirection, c.detectDirection);
    // Restoring check states runs no click handler, so nothing is written back.
    EXPECT_EQ(readWholeFile(settingsPath()), before);
}

// Only the exact stored words change a box. Any other value, e.g. OtherWordsChangeNothing, leaves
// the form's own state, and DelayFalseKeepsTheFormsCheck shows that the word for false does not
// untick a box the form starts ticked.
INSTANTIATE_TEST_SUITE_P(
    Options, StoredOptionsTest,
    ::testing::Values(
        StoredOptionCase{"SaveResult",
                         {{setting::kSaveResult, "真"}},
                         {control::kSaveResultBox},
                         {},
                         kStandardUrl,
                         "false"},
        StoredOptionCase{"SaveResultFalse",
                         {{setting::kSaveResult, "假"}},
                         {},
                         {control::kSaveResultBox},
                         kStandardUrl,
                         "false"},
        StoredOptionCase{"DelayFalseKeepsTheFormsCheck",
                         {{setting::kDelay, "假"}},
                         {control::kDelayBox},
                         {},
                         kStandardUrl,
                         "false"},
        StoredOptionCase{"DetectDirection",
                         {{setting::kDetectDirection, "真"}},
                         {control::kDetectDirectionBox},
                         {},
                         kStandardUrl,
                         "true"},
        StoredOptionCase{"DetectDirectionEmpty",
                         {{setting::kDetectDirection, ""}},
                         {},
                         {control::kDetectDirectionBox},
                         kStandardUrl,
                         "false"},
        StoredOptionCase{"Accurate",
                         {{setting::kVariant, "高精度版"}},
                         {control::kAccurateBox},
                         {control::kStandardBox},
                         kAccurateUrl,
                         "false"},
        StoredOptionCase{"StandardStored",
                         {{setting::kVariant, "标准版"}},
                         {control::kStandardBox},
                         {control::kAccurateBox},
                         kStandardUrl,
                         "false"},
        StoredOptionCase{"KeyMode",
                         {{setting::kKeyMode, "真"}},
                         {control::kKeyModeBox},
                         {control::kDemoModeBox},
                         kStandardUrl,
                         "false"},
        StoredOptionCase{"DemoModeNone",
                         {{setting::kKeyMode, "无"}},
                         {control::kDemoModeBox},
                         {control::kKeyModeBox},
                         kStandardUrl,
                         "false"},
        StoredOptionCase{"OtherWordsChangeNothing",
                         {{setting::kSaveResult, "true"},
                          {setting::kKeyMode, "1"},
                          {setting::kVariant, "accurate"}},
                         {control::kStandardBox, control::kDemoModeBox},
                         {control::kSaveResultBox, control::kKeyModeBox, control::kAccurateBox},
                         kStandardUrl,
                         "false"},
        StoredOptionCase{"Everything",
                         {{setting::kSaveResult, "真"},
                          {setting::kDelay, "真"},
                          {setting::kDetectDirection, "真"},
                          {setting::kVariant, "高精度版"},
                          {setting::kKeyMode, "真"}},
                         {control::kSaveResultBox, control::kDelayBox, control::kDetectDirectionBox,
                          control::kAccurateBox, control::kKeyModeBox},
                         {control::kStandardBox, control::kDemoModeBox},
                         kAccurateUrl,
                         "true"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ApiHostSettingMovesTheEndpoints) {
    settings_.writeSetting("参数", "api_host", "http://127.0.0.1:8080/");
    settings_.writeSetting(setting::kTicks, setting::kVariant, "高精度版");
    start();
    EXPECT_EQ(state_.generalEndpointUrl, "http://127.0.0.1:8080/rest/2.0/ocr/v1/accurate_basic");
}

TEST_F(WindowTest, GarbageSettingsFileGivesTheFormsStates) {
    std::string garbage;
    // 70000 bytes of (i * 7919) % 256. For example, i = 1 gives 239 and i = 2 gives 222, so bytes
    // both above and below 128 appear.
    for (int i = 0; i < 70000; ++i) {
        garbage += static_cast<char>((i * 7919) % 256);
    }
    // The garbage is followed by a ticks header, a 1 MiB line with no '=', an unclosed section
    // header, and lines whose key is empty.
    garbage += "\r\n[勾选]\r\n" + std::string(1 << 20, 'x') + "\r\n[参数\r\n=\r\n==真\r\n";
    std::ofstream(settingsPath(), std::ios::binary) << garbage;

    // The form's defaults survive: standard, demo, saving unticked and a delay of 200.
    MainWindow& window = start();
    EXPECT_TRUE(window.isChecked(control::kStandardBox));
    EXPECT_TRUE(window.isChecked(control::kDemoModeBox));
    EXPECT_FALSE(window.isChecked(control::kSaveResultBox));
    EXPECT_EQ(window.text(control::kDelayEdit), "200");
}

TEST_F(WindowTest, UnwritableRunDirectoryKeepsNothingAndBreaksNothing) {
    // A run directory that cannot hold files: its path runs through a regular file.
    const std::filesystem::path blocker = runDirectory_ / "not-a-folder";
    // A regular file, so no path below it can be created.
    std::ofstream(blocker) << "x";
    // The settings file and the window's run directory both lie under blocker, while the key file
    // sits beside it in the real run directory.
    SettingsFile unwritable(blocker / "lumora_config.ini", SecretProtector(runDirectory_ / "key"));
    MainWindow window(wideLayout(), state_, unwritable, hotkeys_, blocker);
    window.runStartup();

    // The click runs the handler that stores the choice. The window must still switch variant and
    // endpoint.
    window.findChild<QAbstractButton*>(QStringLiteral("选择框_高精度版"))->click();
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_apikey"))->setText("typed");
    EXPECT_TRUE(window.isChecked(control::kAccurateBox));
    EXPECT_FALSE(window.isChecked(control::kStandardBox));
    EXPECT_EQ(state_.generalEndpointUrl, kAccurateUrl);
    EXPECT_EQ(window.text(control::kApiKeyEdit), "typed");
    EXPECT_EQ(unwritable.readSetting(setting::kParameters, setting::kApiKey, "<none>"), "<none>");
    // And nothing was written into the real run directory instead.
    EXPECT_FALSE(std::filesystem::exists(blocker.parent_path() / "lumora_config.ini"));
}

}  // namespace
}  // namespace lumora::testing
