// The two general recognition buttons through the real window: the pre-check, the open-file
// dialog and the address box, then a demo-mode recognition against a stand-in on the loopback
// interface whose lines land in the output box.

#include <QAbstractButton>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "net/http_client.h"
#include "ocr/control_names.h"
#include "ocr/service.h"
#include "support/recording_server.h"
#include "window_fixture.h"

namespace lumora::testing {
namespace {

using test::RecordingServer;

constexpr std::string_view kLines = test::answers::kGeneralLines;

class GeneralButtons : public StandInWindowTest {
  protected:
    GeneralButtons() {
        dialogs::setObserver([this](const dialogs::ShownBox& box) { shown_.push_back(box); });
    }
    ~GeneralButtons() override { dialogs::setObserver(nullptr); }

    // Looks the button up by its object name and clicks it, so the window's real slot runs exactly
    // as for a user press.
    void click(MainWindow& window, std::string_view name) {
        window.findChild<QAbstractButton*>(q(name))->click();
    }
    std::string output(MainWindow& window) { return window.text(control::kOutputBox); }

    RecordingServer& server_ = service_.server;
    std::vector<dialogs::ShownBox> shown_;
};

// Clearing the standard box leaves no variant checked. Each click then shows one error-style
// message (style 16, as message_style::kError yields) instead of a dialog, so one OK answer is
// queued per button.
TEST_F(GeneralButtons, WithoutAVariantNeitherButtonAsksOrSends) {
    MainWindow& window = start();
    window.setChecked(control::kStandardBox, false);
    const std::string before = output(window);
    dialogs::presetMessageAnswers({kMessageOk, kMessageOk});

    click(window, control::kLocalImageButton);
    click(window, control::kWebImageButton);

    ASSERT_EQ(shown_.size(), 2u);
    for (const dialogs::ShownBox& box : shown_) {
        EXPECT_EQ(box.text, QStringLiteral("请先勾选识别类型!"));
        EXPECT_EQ(box.style, 16);
    }
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_EQ(output(window), before);
}

TEST_F(GeneralButtons, LocalImageAsksForAFileAndACancelSendsNothing) {
    MainWindow& window = start();
    const std::string before = output(window);
    // A nullopt file answer plays the user cancelling the open-file dialog.
    dialogs::presetFileAnswers({std::nullopt});

    click(window, control::kLocalImageButton);

    ASSERT_EQ(shown_.size(), 1u);
    // The one recorded box is the file dialog, recognised by its style and filter text. An
    // open-dialog result of 0 records the cancel.
    EXPECT_EQ(shown_[0].style, -2);
    EXPECT_EQ(shown_[0].text, kImageFileFilter);
    EXPECT_EQ(state_.openDialogResult, 0);
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_EQ(output(window), before);
}

TEST_F(GeneralButtons, AChosenFileIsRecognisedInDemoModeIntoTheOutputBox) {
    MainWindow& window = start();
    // The non-ASCII name exercises the path-to-UTF-8 conversion. The file holds the single byte
    // 0xff, whose base64 "/w==" appears URL-encoded as "%2Fw%3D%3D" in the body below.
    const std::filesystem::path image = runDirectory_ / "青岛.png";
    std::ofstream(image, std::ios::binary) << '\xff';
    const std::string imagePath = utf8FromPath(image);
    dialogs::presetFileAnswers({q(imagePath)});

    click(window, control::kLocalImageButton);

    EXPECT_EQ(state_.openDialogResult, 1);
    EXPECT_EQ(state_.imagePath, imagePath);
    ASSERT_EQ(server_.requestCount(), 1u);
    const test::RecordedRequest sent = server_.lastRequest();
    EXPECT_EQ(sent.target, "/aidemo");
    EXPECT_EQ(sent.body,
              "image=data%3Aimage%2Fpng%3Bbase64%2C%2Fw%3D%3D&image_url&type=http%3A%2F%2F"
              "127.0.0.1%3A" +
                  std::to_string(server_.port()) +
                  "%2Frest%2F2.0%2Focr%2Fv1%2Fgeneral_basic&detect_direction=false");
    EXPECT_TRUE(output(window).ends_with("--------识别文件：" + imagePath + "\r\n" +
                                         std::string(kLines) + "\r\n"))
        << output(window);
    EXPECT_EQ(shown_.size(), 1u);  // the file dialog only
}

TEST_F(GeneralButtons, WebImageAsksForTheAddressAndRecognisesIt) {
    MainWindow& window = start();
    const std::string before = output(window);
    const std::string address = "http://img.example.com/photos/a.png";
    // Two text answers are queued: the first click is cancelled and the second gets the address.
    dialogs::presetTextAnswers({std::nullopt, q(address)});

    click(window, control::kWebImageButton);  // cancelled
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_EQ(output(window), before);

    click(window, control::kWebImageButton);

    // Both clicks showed the same input prompt, so the cancelled one still counts among the
    // recorded boxes.
    ASSERT_EQ(shown_.size(), 2u);
    for (const dialogs::ShownBox& box : shown_) {
        EXPECT_EQ(box.style, -1);
        EXPECT_EQ(box.text, QStringLiteral("请在下方粘贴需要识别的图片的网络地址:"));
        EXPECT_EQ(box.caption, QStringLiteral("请输入"));
    }
    EXPECT_EQ(state_.imageUrl, address);
    ASSERT_EQ(server_.requestCount(), 1u);
    // The reverse of the local case: the image field is empty and image_url carries the
    // URL-encoded address.
    EXPECT_TRUE(server_.lastRequest().body.starts_with(
        "image&image_url=http%3A%2F%2Fimg.example.com%2Fphotos%2Fa.png&type="))
        << server_.lastRequest().body;
    // An exact match, not just a suffix check, proves that the cancelled click added nothing and
    // the second added exactly one header plus its lines.
    EXPECT_EQ(output(window),
              before + "--------识别文件：" + address + "\r\n" + std::string(kLines) + "\r\n");
}

}  // namespace
}  // namespace lumora::testing
