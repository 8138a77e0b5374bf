// The five buttons of the special kinds through the real window: their pre-checks, the image
// source prompt with its relabel timer, the open-file dialog and the address box with each kind's
// sample address, the office document's switch to demo mode, and whole recognitions against the
// stand-in service on the loopback interface.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "net/http_client.h"
#include "ocr/control_names.h"
#include "ocr/service.h"
#include "ocr/setting_keys.h"
#include "support/stand_in_service.h"
#include "window_fixture.h"

namespace lumora::testing {
namespace {

// The style number the source prompt is recorded with. The tests tell it apart from the plain
// message (16) and the input boxes (-1 and -2) by this number alone.
constexpr int kSourcePromptStyle = 69698;
// The text of the address box that follows the web-image choice.
const QString kAddressPrompt = QStringLiteral("请在下方粘贴需要识别的图片的网络地址:");

class SpecialButtons : public StandInWindowTest {
  protected:
    SpecialButtons() {
        // Each shown box is recorded together with whether the relabel timer was running at a 100
        // ms interval at that moment, so relabelling_[i] always belongs to shown_[i].
        dialogs::setObserver([this](const dialogs::ShownBox& box) {
            shown_.push_back(box);
            // Whether the relabel timer runs while the box shows.
            const auto* timer = window_->findChild<QTimer*>(q(control::kRelabelTimer));
            relabelling_.push_back(timer->isActive() && timer->interval() == 100);
        });
    }
    // Clears the observer so that no later box calls the lambda that captured this destroyed
    // fixture.
    ~SpecialButtons() override { dialogs::setObserver(nullptr); }

    void click(std::string_view name) { window_->findChild<QAbstractButton*>(q(name))->click(); }
    std::string output() const { return window_->text(control::kOutputBox); }
    bool relabelTimerActive() const {
        return window_->findChild<QTimer*>(q(control::kRelabelTimer))->isActive();
    }
    // Both boxes are set directly, demo first. These tests rely on that to show that no click
    // handler stores the mode.
    void useKeyMode(const char* apiKey = "AK1", const char* secretKey = "SK1") {
        window_->setChecked(control::kDemoModeBox, false);
        window_->setChecked(control::kKeyModeBox, true);
        window_->setText(control::kApiKeyEdit, apiKey);
        window_->setText(control::kSecretKeyEdit, secretKey);
    }
    // The name goes through pathFromUtf8, so names in Chinese work. The UTF-8 path that comes back
    // serves both as the dialog answer and in output comparisons.
    std::string writeImage(std::string_view name) const {
        const std::filesystem::path path = runDirectory_ / pathFromUtf8(name);
        std::ofstream(path, std::ios::binary) << '\xff';
        return utf8FromPath(path);
    }

    std::vector<dialogs::ShownBox> shown_;
    std::vector<bool> relabelling_;
};

// One row of the pre-check table: the window state before the click and the message expected from
// it, if any.
struct PreCheckCase {
    const char* name;
    std::string_view button;
    bool keyMode;
    bool demoMode;
    const char* secretKey;
    bool printed;
    bool handwritten;
    const char* message;  // nullptr: the pre-check passes and the prompt shows
};

// gtest prints a parameter through PrintTo, so failures name the row instead of dumping its bytes.
void PrintTo(const PreCheckCase& c, std::ostream* os) {
    *os << c.name;
}

class SpecialPreCheck : public SpecialButtons,
                        public ::testing::WithParamInterface<PreCheckCase> {};

TEST_P(SpecialPreCheck, StopsWithItsMessageOrShowsThePrompt) {
    const PreCheckCase& c = GetParam();
    start();
    window_->setChecked(control::kKeyModeBox, c.keyMode);
    window_->setChecked(control::kDemoModeBox, c.demoMode);
    window_->setText(control::kApiKeyEdit, "AK1");
    window_->setText(control::kSecretKeyEdit, c.secretKey);
    window_->setChecked(control::kPrintedBox, c.printed);
    window_->setChecked(control::kHandwrittenBox, c.handwritten);
    const std::string before = output();
    // A message needs only OK. When the prompt shows instead, Abort cancels it, so either way
    // exactly one box appears and nothing is sent.
    dialogs::presetMessageAnswers({c.message ? kMessageOk : kMessageAbort});

    click(c.button);

    ASSERT_EQ(shown_.size(), 1u);
    if (c.message) {
        EXPECT_EQ(shown_[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(shown_[0].style, 16);
        EXPECT_EQ(shown_[0].caption, QStringLiteral("信息："));
        // A failed pre-check returns before the relabel timer is ever started.
        EXPECT_FALSE(relabelling_[0]);
    } else {
        EXPECT_EQ(shown_[0].style, kSourcePromptStyle);
    }
    // Whether the pre-check stops the click or the prompt is cancelled, the relabel timer ends
    // inactive and the output is untouched.
    EXPECT_FALSE(relabelTimerActive());
    EXPECT_EQ(service_.server.requestCount(), 0u);
    EXPECT_EQ(output(), before);
}

// The lambda names each instantiated test after the row's name field, so a failing row is easy to
// find.
INSTANTIATE_TEST_SUITE_P(
    Table, SpecialPreCheck,
    ::testing::Values(
        // The card buttons ask for a mode, and for both keys in key mode.
        PreCheckCase{"IdCardNoMode", control::kIdCardButton, false, false, "SK1", true, false,
                     "请先勾选key模式!"},
        PreCheckCase{"BankCardNoMode", control::kBankCardButton, false, false, "SK1", true, false,
                     "请先勾选key模式!"},
        PreCheckCase{"IdCardKeyWithoutSecretKey", control::kIdCardButton, true, false, "", true,
                     false, "请输入key或者更换为演示模式!"},
        PreCheckCase{"BankCardKeyWithoutSecretKey", control::kBankCardButton, true, false, "", true,
                     false, "请输入key或者更换为演示模式!"},
        PreCheckCase{"IdCardKeyWithKeys", control::kIdCardButton, true, false, "SK1", false, false,
                     nullptr},
        // Demo mode needs no keys; the cards do not ask for a font mode.
        PreCheckCase{"BankCardDemoNoFont", control::kBankCardButton, false, true, "", false, false,
                     nullptr},
        // The other kinds ask for a font mode, although only the office document sends it.
        PreCheckCase{"HandwritingNoFont", control::kHandwritingButton, false, true, "SK1", false,
                     false, "请先选择字体模式!"},
        PreCheckCase{"BusinessLicenceNoFont", control::kBusinessLicenceButton, true, false, "SK1",
                     false, false, "请先选择字体模式!"},
        PreCheckCase{"OfficeDocumentNoFont", control::kOfficeDocumentButton, false, true, "SK1",
                     false, false, "请先选择字体模式!"},
        PreCheckCase{"HandwritingHandwritten", control::kHandwritingButton, false, true, "", false,
                     true, nullptr},
        // Nor do they ask for a mode, or keys.
        PreCheckCase{"BusinessLicenceNoMode", control::kBusinessLicenceButton, false, false, "",
                     true, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct PromptCase {
    const char* name;
    std::string_view button;
    // Written after the text of the prompt that the prompt test expects.
    const char* kindLine;  // the prompt's text before the three choices
};

void PrintTo(const PromptCase& c, std::ostream* os) {
    *os << c.name;
}

// Shared by the prompt tests and by EachButtonOffersASampleAddressOfItsOwn, which needs the five
// buttons' prefilled addresses to differ.
const PromptCase kPromptCases[] = {
    {"IdCard", control::kIdCardButton, "请选择图片的类型，身份证每天500次免费识别次数！"},
    {"BankCard", control::kBankCardButton, "请选择图片的类型，银行卡每天500次免费识别次数！"},
    {"Handwriting", control::kHandwritingButton,
     "请选择图片的类型，手写文字每天50次免费识别次数！"},
    {"BusinessLicence", control::kBusinessLicenceButton,
     "请选择图片的类型，营业执照每天200次免费识别次数！"},
    {"OfficeDocument", control::kOfficeDocumentButton,
     "请选择图片的类型，经测试word办公文档识别和普通文字识别没啥区别，用户可以自行尝试！\n"
     "办公文档识别仅支持演示版。"},
};

class SpecialPrompt : public SpecialButtons, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SpecialPrompt, NamesTheKindAndACancelStopsTheRelabelTimer) {
    start();
    const std::string before = output();
    dialogs::presetMessageAnswers({kMessageAbort});

    click(GetParam().button);

    ASSERT_EQ(shown_.size(), 1u);
    // Retry leads to the file dialog, Ignore to the address box and Abort cancels. The other tests
    // queue their answers by the same mapping.
    EXPECT_EQ(shown_[0].text,
              QString::fromUtf8(GetParam().kindLine) +
                  QStringLiteral("\n\n[重试]-本地图片\n[忽略]-网络图片\n[中止]-取消识别"));
    EXPECT_EQ(shown_[0].style, kSourcePromptStyle);
    EXPECT_EQ(shown_[0].caption, QStringLiteral("信息："));
    // Started before the prompt, stopped by the cancel.
    EXPECT_TRUE(relabelling_[0]);
    EXPECT_FALSE(relabelTimerActive());
    EXPECT_EQ(service_.server.requestCount(), 0u);
    EXPECT_EQ(output(), before);
    // Cancelling leaves demo mode as start() set it. Even the office document does not switch, as
    // the Cancel row of OfficeModeSwitch also shows.
    EXPECT_TRUE(window_->isChecked(control::kDemoModeBox));
}

TEST_P(SpecialPrompt, OffersTheKindsSampleAddressAndACancelledBoxSendsNothing) {
    start();
    const std::string before = output();
    dialogs::presetMessageAnswers({kMessageIgnore});
    // nullopt answers the address box as cancelled, so no request may follow.
    dialogs::presetTextAnswers({std::nullopt});

    click(GetParam().button);

    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1].style, -1);
    EXPECT_EQ(shown_[1].text, kAddressPrompt);
    EXPECT_EQ(shown_[1].caption, QStringLiteral("请输入"));
    // Only the https scheme is checked here; that each kind's sample differs is checked
    // separately.
    EXPECT_TRUE(shown_[1].prefilled.startsWith(QStringLiteral("https://")))
        << shown_[1].prefilled.toStdString();
    EXPECT_EQ(service_.server.requestCount(), 0u);
    EXPECT_EQ(output(), before);
}

TEST_P(SpecialPrompt, ACancelledFileDialogSendsNothing) {
    start();
    const std::string before = output();
    // Set to 1 first, so reading 0 afterwards proves the cancelled dialog reset it.
    state_.openDialogResult = 1;
    dialogs::presetMessageAnswers({kMessageRetry});
    dialogs::presetFileAnswers({std::nullopt});

    click(GetParam().button);

    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1].style, -2);
    // The file dialog is recorded as a box with style -2 whose text is the image file filter.
    EXPECT_EQ(shown_[1].text, kImageFileFilter);
    EXPECT_EQ(state_.openDialogResult, 0);
    EXPECT_EQ(service_.server.requestCount(), 0u);
    EXPECT_EQ(output(), before);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SpecialPrompt, ::testing::ValuesIn(kPromptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpecialButtons, EachButtonOffersASampleAddressOfItsOwn) {
    start();
    std::set<QString> samples;
    for (const PromptCase& c : kPromptCases) {
        // Cleared for each button, so index 1 is always that button's own address box.
        shown_.clear();
        dialogs::presetMessageAnswers({kMessageIgnore});
        dialogs::presetTextAnswers({std::nullopt});
        click(c.button);
        ASSERT_EQ(shown_.size(), 2u);
        samples.insert(shown_[1].prefilled);
    }
    // A set of five distinct prefilled addresses for five buttons, e.g. two equal samples would
    // leave four.
    EXPECT_EQ(samples.size(), std::size(kPromptCases));
}

struct ModeSwitchCase {
    const char* name;
    MessageResult answer;
    bool switched;
};

void PrintTo(const ModeSwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class OfficeModeSwitch : public SpecialButtons,
                         public ::testing::WithParamInterface<ModeSwitchCase> {};

// The office document is recognised in demo mode only: once the user has chosen a source, the
// window shows demo mode and keeps it.
TEST_P(OfficeModeSwitch, HappensOnceASourceIsChosen) {
    start();
    useKeyMode();
    // Read after useKeyMode. Since that sets the states directly, this is still what was stored
    // before the click.
    const std::string storedMode = stored(setting::kTicks, setting::kKeyMode);
    // The text and file answers are both queued, so whichever source the case picks, its box is
    // cancelled and no request is sent.
    dialogs::presetMessageAnswers({GetParam().answer});
    dialogs::presetTextAnswers({std::nullopt});
    dialogs::presetFileAnswers({std::nullopt});

    click(control::kOfficeDocumentButton);

    EXPECT_EQ(window_->isChecked(control::kDemoModeBox), GetParam().switched);
    // The boxes swap together: a switch leaves demo ticked and key mode unticked, while Cancel
    // leaves key mode as useKeyMode set it.
    EXPECT_EQ(window_->isChecked(control::kKeyModeBox), !GetParam().switched);
    // Set directly: the boxes' click handlers do not run, so nothing is stored.
    EXPECT_EQ(stored(setting::kTicks, setting::kKeyMode), storedMode);
    EXPECT_EQ(service_.server.requestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, OfficeModeSwitch,
                         ::testing::Values(ModeSwitchCase{"LocalImage", kMessageRetry, true},
                                           ModeSwitchCase{"WebImage", kMessageIgnore, true},
                                           ModeSwitchCase{"Cancel", kMessageAbort, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpecialButtons, OfficeDocumentInKeyModeIsRecognisedInDemoMode) {
    start();
    useKeyMode();
    const std::string image = writeImage("公文.png");
    dialogs::presetMessageAnswers({kMessageRetry});
    dialogs::presetFileAnswers({q(image)});

    click(control::kOfficeDocumentButton);

    ASSERT_EQ(service_.server.requestCount(), 1u);
    // Despite key mode, the one request goes to the demo endpoint and the output gets the
    // office-document lines.
    EXPECT_EQ(service_.server.lastRequest().target, "/aidemo");
    EXPECT_TRUE(output().ends_with("--------识别文件：" + image + "\r\n" +
                                   std::string(test::answers::kOfficeDocumentLines) + "\r\n"))
        << output();
}

TEST_F(SpecialButtons, AnIdCardFileIsRecognisedInKeyModeIntoTheOutputBox) {
    // A stored token lets key mode skip the token request, so the single request counted is the
    // ID-card call itself.
    settings_.writeSetting(setting::kParameters, setting::kAccessToken, test::answers::kTokenValue);
    start();
    useKeyMode();
    const std::string image = writeImage("身份证.jpg");
    dialogs::presetMessageAnswers({kMessageRetry});
    dialogs::presetFileAnswers({q(image)});

    click(control::kIdCardButton);

    // 1 after a file was chosen, while a cancelled dialog leaves 0, as
    // ACancelledFileDialogSendsNothing shows.
    EXPECT_EQ(state_.openDialogResult, 1);
    EXPECT_EQ(state_.imagePath, image);
    ASSERT_EQ(service_.server.requestCount(), 1u);
    // The stored token travels in the query string of the ID-card endpoint.
    EXPECT_EQ(service_.server.lastRequest().target,
              "/rest/2.0/ocr/v1/idcard?access_token=" + std::string(test::answers::kTokenValue));
    EXPECT_TRUE(output().ends_with("--------识别文件：" + image + "\r\n" +
                                   std::string(test::answers::kIdCardLines) + "\r\n"))
        << output();
    EXPECT_EQ(shown_.size(), 2u);  // the prompt and the file dialog
}

TEST_F(SpecialButtons, AHandwritingAddressIsRecognisedInDemoMode) {
    start();
    // Ticked only to show that the handwriting output ignores it: the lines still match
    // kHandwritingLines.
    window_->setChecked(control::kPureValuesBox, true);  // no effect on handwriting
    const std::string address = "http://img.example.com/notes/page1.jpg";
    dialogs::presetMessageAnswers({kMessageIgnore});
    dialogs::presetTextAnswers({q(address)});

    click(control::kHandwritingButton);

    EXPECT_EQ(state_.imageUrl, address);
    ASSERT_EQ(service_.server.requestCount(), 1u);
    // Only the prefix is compared: the percent-encoded address after image_url=, up to the type
    // field whose value is left free.
    EXPECT_TRUE(service_.server.lastRequest().body.starts_with(
        "image&image_url=http%3A%2F%2Fimg.example.com%2Fnotes%2Fpage1.jpg&type="))
        << service_.server.lastRequest().body;
    EXPECT_TRUE(output().ends_with("--------识别文件：" + address + "\r\n" +
                                   std::string(test::answers::kHandwritingLines) + "\r\n"))
        << output();
}

// With neither mode ticked the licence passes its pre-check (as in BusinessLicenceNoMode) and asks
// for a file, but then sends nothing and leaves the output as it was.
TEST_F(SpecialButtons, ALicenceWithoutAModeAsksForTheImageAndThenDoesNothing) {
    start();
    window_->setChecked(control::kDemoModeBox, false);
    const std::string before = output();
    dialogs::presetMessageAnswers({kMessageRetry});
    dialogs::presetFileAnswers({q(writeImage("执照.png"))});

    click(control::kBusinessLicenceButton);

    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0].style, kSourcePromptStyle);
    EXPECT_EQ(shown_[1].style, -2);
    EXPECT_EQ(state_.openDialogResult, 1);
    EXPECT_EQ(service_.server.requestCount(), 0u);
    EXPECT_EQ(output(), before);
}

// The real prompt: its buttons are renamed while it shows, and pressing "取消识别" cancels.
TEST_F(SpecialButtons, TheRealPromptIsRelabelledAndCancels) {
    start();
    // The real modal box needs a shown window to be active over.
    window_->show();
    QStringList seenTexts;
    // Polls every 20 ms for the active modal message box. Only once its cancel button already
    // carries the renamed text does it record every button's text and press cancel, so what it
    // records are the relabelled names.
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("取消识别(&E)")) {
                for (QAbstractButton* any : box->buttons()) {
                    seenTexts << any->text();
                }
                presser.stop();
                button->click();
                return;
            }
        }
    });
    presser.start(20);

    // Opens the real modal prompt. The timer above fires inside that box's event loop and closes
    // it.
    click(control::kBankCardButton);

    // Sorted so that the comparison does not depend on the order the box lists its buttons in.
    seenTexts.sort();
    EXPECT_EQ(seenTexts,
              (QStringList{QStringLiteral("取消识别(&E)"), QStringLiteral("本地图片(&B)"),
                           QStringLiteral("网络图片(&W)")}));
    EXPECT_FALSE(relabelTimerActive());
    EXPECT_EQ(service_.server.requestCount(), 0u);
}

}  // namespace
}  // namespace lumora::testing
