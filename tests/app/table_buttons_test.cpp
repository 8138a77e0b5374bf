// The two table buttons through the real window: the key-mode pre-check, the switch to key mode
// after the image source is chosen, and a finished request whose address reaches the clipboard
// and, on Yes only, the browser.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>

#include <fstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "ocr/control_names.h"
#include "ocr/service.h"
#include "window_fixture.h"

namespace lumora::testing {
namespace {

// Fixture that records the text of every message box and every address handed to the browser. It
// installs both hooks before start(), so the window runs with them from start-up onward.
class TableButtons : public StandInWindowTest {
  protected:
    TableButtons() {
        dialogs::setObserver(
            [this](const dialogs::ShownBox& box) { shownTexts_.push_back(box.text); });
        dialogs::setBrowserHook([this](const QString& url) { opened_.push_back(url); });
        start();
    }

    // Finds the button by its object name, converted from UTF-8 by q(), and clicks it.
    void click(std::string_view name) { window_->findChild<QAbstractButton*>(q(name))->click(); }
    void typeKeys() {
        // Fills both credential fields so that key mode has keys to use.
        window_->setText(control::kApiKeyEdit, "AK1");
        window_->setText(control::kSecretKeyEdit, "SK1");
    }

    std::vector<QString> shownTexts_;
    std::vector<QString> opened_;
};

TEST_F(TableButtons, DemoModeIsRefusedWithoutAPrompt) {
    ASSERT_TRUE(window_->isChecked(control::kDemoModeBox));
    // A single OK answers the refusal box; a second box would find no preset answer.
    dialogs::presetMessageAnswers({kMessageOk});
    click(control::kTableButton);
    EXPECT_EQ(shownTexts_,
              std::vector<QString>{QStringLiteral("表格识别只能用key模式，没有演示模式!")});
    EXPECT_EQ(service_.server.requestCount(), 0u);
}

TEST_F(TableButtons, ChoosingAnImageSwitchesToKeyModeAndSubmits) {
    typeKeys();
    // Key mode passes the pre-check; the prompt's choice then sets both boxes directly.
    window_->setChecked(control::kKeyModeBox, true);
    window_->setChecked(control::kDemoModeBox, true);
    service_.server.answer(std::string(service::kTableRequestPath), 200,
                           R"({"result":[{"request_id":"19571077_1723131"}],"log_id":1})");
    const std::filesystem::path image = runDirectory_ / pathFromUtf8("表格 1.png");
    std::ofstream(image, std::ios::binary) << '\xff';
    // Retry picks the image-source choice at the prompt, and the preset file answer then supplies
    // the path.
    dialogs::presetMessageAnswers({kMessageRetry});
    dialogs::presetFileAnswers({QString::fromStdString(utf8FromPath(image))});

    click(control::kTableButton);

    EXPECT_TRUE(window_->isChecked(control::kKeyModeBox));
    EXPECT_FALSE(window_->isChecked(control::kDemoModeBox));
    EXPECT_EQ(state_.tableRequestId, "19571077_1723131");
    EXPECT_EQ(service_.requestsTo(service::kTableRequestPath).size(), 1u);
}

TEST_F(TableButtons, CancelAtThePromptSendsNothingAndKeepsTheMode) {
    typeKeys();
    window_->setChecked(control::kKeyModeBox, true);
    window_->setChecked(control::kDemoModeBox, true);
    // Abort ends the click at the prompt: no file dialog, no request, and the mode boxes stay as
    // set.
    dialogs::presetMessageAnswers({kMessageAbort});
    click(control::kTableButton);
    EXPECT_TRUE(window_->isChecked(control::kDemoModeBox));
    EXPECT_EQ(service_.server.requestCount(), 0u);
}

// The parameter picks the answer: true answers Yes, false answers No.
class FinishedTableButton : public TableButtons, public ::testing::WithParamInterface<bool> {};

TEST_P(FinishedTableButton, CopiesTheAddressAndOpensItOnYesOnly) {
    const bool yes = GetParam();
    // Sets the id directly, so only the result request is exercised.
    state_.tableRequestId = "19571077_1723131";
    service_.server.answer(
        std::string(service::kTableResultPath), 200,
        R"({"result":{"result_data":"https://example.invalid/t.xls","ret_msg":"已完成",)"
        R"("request_id":"19571077_1723131","percent":100,"ret_code":3},"log_id":1})");
    dialogs::presetMessageAnswers({yes ? kMessageYes : kMessageNo});

    click(control::kTableResultButton);

    const QString address = QStringLiteral("https://example.invalid/t.xls");
    // The clipboard gets the address for either answer, while the browser hook sees it only on
    // Yes.
    EXPECT_EQ(QApplication::clipboard()->text(), address);
    EXPECT_EQ(opened_, yes ? std::vector<QString>{address} : std::vector<QString>{});
}

// Names each instance by its answer, as Yes or No.
INSTANTIATE_TEST_SUITE_P(Answer, FinishedTableButton, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

}  // namespace
}  // namespace lumora::testing
