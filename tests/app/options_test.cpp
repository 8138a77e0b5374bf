/*
 * Exercises MainWindow's option controls through the WindowTest fixture: mutually exclusive box
 * pairs, the general endpoint chosen by the variant boxes, tick boxes and edits written to the
 * settings file, and the result-file symbol prompt. Clicks and setText go through the real widgets
 * so their handlers run. setChecked instead changes only the visible state, and one test pins down
 * that it stores and changes nothing. Stored values are read back from the settings file with
 * stored(section, key), while state_ exposes the values the handlers set.
 */
#include <QAbstractButton>
#include <QLineEdit>

#include "base/file_io.h"
#include "ocr/control_names.h"
#include "ocr/setting_keys.h"
#include "window_fixture.h"

namespace lumora::testing {
namespace {

using namespace std::string_view_literals;

class OptionsTest : public WindowTest {
  protected:
    // Clicks through the widget so the box's handler runs, unlike setChecked. setText emits the
    // edit's change signal, which the storing tests below depend on.
    void click(std::string_view box) { window_->findChild<QAbstractButton*>(q(box))->click(); }
    void type(std::string_view edit, const char* text) {
        window_->findChild<QLineEdit*>(q(edit))->setText(QString::fromUtf8(text));
    }
};

// For the printed/handwritten pair the key is empty, because those boxes store nothing.
struct PairCase {
    const char* name;
    std::string_view clicked;
    std::string_view partner;
    std::string_view key;  // under "勾选"; empty when nothing is stored
    std::string_view value;
};

class ExclusivePairTest : public OptionsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(ExclusivePairTest, CheckingOneUnchecksThePartnerAndUncheckingLeavesBothOff) {
    const PairCase& c = GetParam();
    MainWindow& window = start();
    // Both states are set without handlers, so the click below is the first handler run and must
    // both check its box and clear the partner.
    window.setChecked(c.partner, true);
    window.setChecked(c.clicked, false);

    click(c.clicked);
    EXPECT_TRUE(window.isChecked(c.clicked));
    EXPECT_FALSE(window.isChecked(c.partner));
    if (!c.key.empty()) {
        EXPECT_EQ(stored(setting::kTicks, c.key), c.value);
    }

    // Unchecking the only checked box leaves both off and stores nothing new.
    settings_.writeSetting(setting::kTicks, c.key.empty() ? "marker"sv : c.key, "before");
    click(c.clicked);
    EXPECT_FALSE(window.isChecked(c.clicked));
    EXPECT_FALSE(window.isChecked(c.partner));
    EXPECT_EQ(stored(setting::kTicks, c.key.empty() ? "marker"sv : c.key), "before");
}

// Each stored pair shares one key and differs only in the value written: the variant pair writes
// "高精度版" or "标准版", and the mode pair writes "真" or "无".
INSTANTIATE_TEST_SUITE_P(
    Pairs, ExclusivePairTest,
    ::testing::Values(
        PairCase{"Accurate", control::kAccurateBox, control::kStandardBox, setting::kVariant,
                 "高精度版"},
        PairCase{"Standard", control::kStandardBox, control::kAccurateBox, setting::kVariant,
                 "标准版"},
        PairCase{"KeyMode", control::kKeyModeBox, control::kDemoModeBox, setting::kKeyMode, "真"},
        PairCase{"DemoMode", control::kDemoModeBox, control::kKeyModeBox, setting::kKeyMode, "无"},
        PairCase{"Printed", control::kPrintedBox, control::kHandwrittenBox, "", ""},
        PairCase{"Handwritten", control::kHandwrittenBox, control::kPrintedBox, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Unchecking the accurate box leaves the accurate endpoint in place; only checking the standard
// box switches back to general_basic.
TEST_F(OptionsTest, VariantClicksMoveTheGeneralEndpoint) {
    start();
    click(control::kAccurateBox);
    EXPECT_EQ(state_.generalEndpointUrl, "https://aip.baidubce.com/rest/2.0/ocr/v1/accurate_basic");
    click(control::kAccurateBox);  // unchecked: the endpoint stays
    EXPECT_EQ(state_.generalEndpointUrl, "https://aip.baidubce.com/rest/2.0/ocr/v1/accurate_basic");
    click(control::kStandardBox);
    EXPECT_EQ(state_.generalEndpointUrl, "https://aip.baidubce.com/rest/2.0/ocr/v1/general_basic");
}

// Setting states by code leaves both partners checked, leaves detectDirection at "false" and
// writes no settings file, so none of these handlers ran.
TEST_F(OptionsTest, StatesSetByCodeRunNoHandler) {
    MainWindow& window = start();
    window.setChecked(control::kAccurateBox, true);
    window.setChecked(control::kKeyModeBox, true);
    window.setChecked(control::kDetectDirectionBox, true);
    EXPECT_TRUE(window.isChecked(control::kStandardBox));
    EXPECT_TRUE(window.isChecked(control::kDemoModeBox));
    EXPECT_EQ(state_.detectDirection, "false");
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

struct TickCase {
    const char* name;
    std::string_view box;
    std::string_view key;
    std::string_view whenChecked;
    std::string_view whenUnchecked;
};

class TickBoxTest : public OptionsTest, public ::testing::WithParamInterface<TickCase> {};

// Two clicks cover both directions from the starting state, and each time the stored value must
// match the box as it now stands.
TEST_P(TickBoxTest, ClicksStoreTheStateEachTime) {
    const TickCase& c = GetParam();
    MainWindow& window = start();
    for (int i = 0; i < 2; ++i) {
        click(c.box);
        EXPECT_EQ(stored(setting::kTicks, c.key),
                  window.isChecked(c.box) ? c.whenChecked : c.whenUnchecked);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, TickBoxTest,
    ::testing::Values(TickCase{"SaveResult", control::kSaveResultBox, setting::kSaveResult, "真",
                               "假"},
                      TickCase{"Delay", control::kDelayBox, setting::kDelay, "真", "假"},
                      // Unchecked is an empty value, not "假"; the key stays in the file.
                      TickCase{"DetectDirection", control::kDetectDirectionBox,
                               setting::kDetectDirection, "真", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, DetectDirectionFollowsItsBox) {
    start();
    click(control::kDetectDirectionBox);
    EXPECT_EQ(state_.detectDirection, "true");
    click(control::kDetectDirectionBox);
    EXPECT_EQ(state_.detectDirection, "false");
}

// Each setText stores at once. The raw file bytes never contain "sk-" even though stored() reads
// back "sk-秘密", so the secret is kept in a form other than the typed text.
TEST_F(OptionsTest, KeyBoxesStoreEveryChange) {
    start();
    type(control::kApiKeyEdit, "ak");
    type(control::kSecretKeyEdit, "sk-秘密");
    EXPECT_EQ(stored(setting::kParameters, setting::kApiKey), "ak");
    EXPECT_EQ(stored(setting::kParameters, setting::kSecretKey), "sk-秘密");
    const auto raw = readWholeFile(settingsPath());
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(std::string(textView(*raw)).find("sk-"), std::string::npos);
}

// An empty edit leaves the last stored delay untouched. Any other text, even non-numeric, is
// stored unchanged.
TEST_F(OptionsTest, ClearingTheDelayBoxKeepsTheLastDelay) {
    MainWindow& window = start();
    type(control::kDelayEdit, "500");
    EXPECT_EQ(stored(setting::kParameters, setting::kDelayMs), "500");
    type(control::kDelayEdit, "");
    EXPECT_EQ(window.text(control::kDelayEdit), "");
    EXPECT_EQ(stored(setting::kParameters, setting::kDelayMs), "500");
    type(control::kDelayEdit, "abc");  // stored as typed
    EXPECT_EQ(stored(setting::kParameters, setting::kDelayMs), "abc");
}

// A nullopt answer plays a cancel. promptResult is 1 when the prompt was accepted and 0 when it
// was cancelled.
struct SymbolCase {
    const char* name;
    std::optional<QString> answer;
    bool checkedAfter;
    std::string_view symbolAfter;
    int promptResult;
};

class SymbolPromptTest : public OptionsTest, public ::testing::WithParamInterface<SymbolCase> {};

TEST_P(SymbolPromptTest, CheckingTheSymbolBoxAsksForTheSymbol) {
    const SymbolCase& c = GetParam();
    MainWindow& window = start();
    // Unchecking by code runs no handler, so the click below checks the box and triggers exactly
    // one prompt.
    window.setChecked(control::kSymbolBox, false);
    std::vector<dialogs::ShownBox> asked;
    dialogs::setObserver([&](const dialogs::ShownBox& box) { asked.push_back(box); });
    dialogs::presetTextAnswers({c.answer});

    click(control::kSymbolBox);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("请输入符号"));
    EXPECT_EQ(asked[0].text,
              QStringLiteral("保存的文件为符号+时间戳+.txt\n例如777.png----1610183524.txt"));
    EXPECT_EQ(window.isChecked(control::kSymbolBox), c.checkedAfter);
    EXPECT_EQ(state_.resultFileSymbol, c.symbolAfter);
    EXPECT_EQ(state_.symbolPromptResult, c.promptResult);
}

// An accepted empty answer still leaves the box checked with an empty symbol. A cancel leaves the
// box unchecked and the symbol empty.
INSTANTIATE_TEST_SUITE_P(Answers, SymbolPromptTest,
                         ::testing::Values(SymbolCase{"Accepted", QStringLiteral("----"), true,
                                                      "----", 1},
                                           SymbolCase{"AcceptedEmpty", QString(), true, "", 1},
                                           SymbolCase{"Cancelled", std::nullopt, false, "", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window starts with the symbol "：". Unchecking before any prompt has been confirmed clears it
// to empty.
TEST_F(OptionsTest, UncheckingTheSymbolBoxBeforeAnyPromptEmptiesTheSymbol) {
    MainWindow& window = start();
    EXPECT_EQ(state_.resultFileSymbol, "：");
    click(control::kSymbolBox);
    EXPECT_FALSE(window.isChecked(control::kSymbolBox));
    EXPECT_EQ(state_.resultFileSymbol, "");
}

// Once a prompt has been confirmed, unchecking the box keeps the chosen "#" rather than emptying
// it.
TEST_F(OptionsTest, UncheckingAfterAConfirmedPromptKeepsTheSymbol) {
    MainWindow& window = start();
    click(control::kSymbolBox);  // off
    dialogs::presetTextAnswers({QStringLiteral("#")});
    click(control::kSymbolBox);  // on, confirmed
    click(control::kSymbolBox);  // off again
    EXPECT_FALSE(window.isChecked(control::kSymbolBox));
    EXPECT_EQ(state_.resultFileSymbol, "#");
}

}  // namespace
}  // namespace lumora::testing
