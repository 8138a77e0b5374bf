// A window that stays alive while the service is slow: during a held request it repaints and shows
// that it waits, nothing starts a second recognition, Esc ends the wait at once as an empty answer
// does, and a close waits for the recognition.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/file_io.h"
#include "capture/hotkey_notification.h"
#include "ocr/control_names.h"
#include "ocr/service.h"
#include "support/held_answer.h"
#include "window_fixture.h"

namespace lumora::testing {
namespace {

using test::HeldAnswer;
using test::Reply;

// The hint label's text while a request is held. The first test compares the hint with it inside
// the wait.
constexpr std::string_view kBusyLine = "正在等待服务器回答，按 Esc 停止";
// What the output box gains when a recognition ends with no answer. The first test expects Esc to
// append exactly this after the file line.
constexpr std::string_view kEmptyOutcome =
    "--------返回内容为空,请更换模式后重试或更换图片后重试\r\n\r\n";

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    // Raised only by eventFilter. The tests read it before and after an update() to see whether a
    // repaint got through during the wait.
    int paints = 0;

  protected:
    // Returning false lets the watched viewport still handle and draw every event, so the filter
    // only counts and changes nothing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// Each test shows the window, ticks saving results and the separator, and writes a one-byte image.
// resultFiles() then shows whether saving produced a file.
class ResponsiveWindow : public RecordedBoxesWindowTest {
  protected:
    ResponsiveWindow() {
        window_->show();
        // The window must be exposed before paint events reach the output viewport, and the paint
        // count in the first test relies on them.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        window_->setChecked(control::kSaveResultBox, true);
        window_->setChecked(control::kSeparatorBox, true);
        image_ = runDirectory_ / "slow.png";
        // One byte gives the queued file answer a real file to name. These tests never look at its
        // content.
        std::ofstream(image_, std::ios::binary) << '\xff';
    }

    void recogniseLocalImage() {
        // Queues the image path as the open-file dialog's next answer, so the button goes on
        // without user input.
        dialogs::presetFileAnswers({q(utf8FromPath(image_))});
        clickButton(control::kLocalImageButton);
    }
    void clickButton(std::string_view name) {
        window_->findChild<QAbstractButton*>(q(name))->click();
    }
    void pressEsc() { QTest::keyClick(window_.get(), Qt::Key_Escape); }
    std::string output() const { return window_->text(control::kOutputBox); }
    std::string hint() const { return window_->text(control::kHintLabel); }
    // A missing results folder sets the ignored error code and leaves the iterator at its end, so
    // the count is 0 and nothing throws.
    int resultFiles() const {
        const std::filesystem::path folder = runDirectory_ / pathFromUtf8("文字识别结果");
        std::error_code ignored;
        int count = 0;
        for (auto it = std::filesystem::directory_iterator(folder, ignored);
             it != std::filesystem::directory_iterator(); ++it) {
            ++count;
        }
        return count;
    }

    // Keeps the service's reply back until release(). answered() tells how many replies actually
    // went out.
    HeldAnswer held_;
    std::filesystem::path image_;
};

// The body of whileRequestWaits runs while the click below is still inside its request, so every
// check in it sees the window mid-recognition.
TEST_F(ResponsiveWindow, WhileARequestWaitsTheWindowPaintsShowsItAndStartsNothingElse) {
    service_.server.handle(
        std::string(service::kDemoPath),
        held_.handler(Reply::text(200, std::string(test::answers::kDemoGeneral))));
    const std::string hintBefore = hint();
    const std::string outputBefore = output();
    PaintCounter painted;
    auto* outputBox = window_->findChild<QPlainTextEdit*>(q(control::kOutputBox));
    outputBox->viewport()->installEventFilter(&painted);

    std::size_t boxesBefore = 0;
    const auto acted = whileRequestWaits(
        *window_,
        [&] {
            // Taken inside the wait, so boxes shown while the recognition was starting are not
            // mistaken for boxes from a second start.
            boxesBefore = shown_.size();
            // The window repaints while the request waits.
            const int paintsBefore = painted.paints;
            // Asks for a repaint. The count can only rise within 5 s if events are still processed
            // while the request is held.
            outputBox->viewport()->update();
            EXPECT_TRUE(QTest::qWaitFor([&] { return painted.paints > paintsBefore; }, 5000));
            EXPECT_EQ(hint(), std::string(kBusyLine));
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

            // None of these asks anything or sends anything.
            QApplication::clipboard()->setText(QStringLiteral("http://img.example.com/new.png"));
            // A web address on the clipboard, every recognition button, a clipboard poll and a
            // hotkey event could each start work. The checks after them expect no overlay, no new
            // box and still one request.
            const std::string buttons[] = {
                std::string(control::kLocalImageButton),  std::string(control::kWebImageButton),
                std::string(control::kIdCardButton),      std::string(control::kTableButton),
                std::string(control::kTableResultButton), std::string(control::kFolderButton),
                std::string(control::kCaptureButton)};
            for (const std::string& name : buttons) {
                SCOPED_TRACE(name);
                clickButton(name);
            }
            window_->pollClipboard();
            // The hotkey press goes straight to the feedback label as an event of the hotkey type,
            // without any system hotkey.
            QEvent hotkeyPressed(hotkeyPressedEventType());
            QCoreApplication::sendEvent(
                window_->findChild<QObject*>(q(control::kHotkeyFeedbackLabel)), &hotkeyPressed);
            EXPECT_EQ(window_->openOverlay(), nullptr);
            EXPECT_EQ(shown_.size(), boxesBefore);
            EXPECT_EQ(service_.server.requestCount(), 1u);

            // Esc comes last, after every check, so the recognition still running then ends as the
            // empty outcome.
            pressEsc();
        },
        [&] { return service_.server.requestCount() == 1; });
    // Returns only when the recognition ends; the wait body above runs inside this call.
    recogniseLocalImage();

    ASSERT_TRUE(*acted);
    // The click returned before the held answer went out: Esc ended the wait, not the answer.
    EXPECT_EQ(held_.answered(), 0);
    // The file line is followed by the empty outcome, with nothing from the held demo answer, and
    // nothing was saved.
    EXPECT_EQ(output(), outputBefore + "--------识别文件：" + utf8FromPath(image_) + "\r\n" +
                            std::string(kEmptyOutcome));
    EXPECT_EQ(resultFiles(), 0);
    EXPECT_EQ(hint(), hintBefore);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The stop held for that recognition only: the next one is answered and saved.
    held_.release();
    // After release the held handler answers at once, so this recognition completes and writes
    // exactly one result file.
    recogniseLocalImage();
    EXPECT_TRUE(output().ends_with(std::string(test::answers::kGeneralLines) + "\r\n")) << output();
    EXPECT_EQ(resultFiles(), 1);
}

// In key mode a token request comes before the recognition request. Holding that one and pressing
// Esc must keep the general request from ever being sent.
TEST_F(ResponsiveWindow, EscDuringTheTokenRequestEndsTheWholeRecognition) {
    window_->setChecked(control::kKeyModeBox, true);
    window_->setChecked(control::kDemoModeBox, false);
    window_->setText(control::kApiKeyEdit, "AK1");
    window_->setText(control::kSecretKeyEdit, "SK1");
    service_.server.handle(std::string(service::kTokenPath),
                           held_.handler(Reply::text(200, std::string(test::answers::kToken))));

    const auto acted = whileRequestWaits(*window_, [&] { pressEsc(); });
    recogniseLocalImage();

    ASSERT_TRUE(*acted);
    EXPECT_EQ(held_.answered(), 0);
    // No request reached the general endpoint: Esc ended the recognition before the token step
    // could go on.
    EXPECT_TRUE(service_.requestsTo(service::kGeneralBasicPath).empty());
    EXPECT_EQ(resultFiles(), 0);
}

TEST_F(ResponsiveWindow, AWindowClosedDuringARequestClosesOnceTheRecognitionHasEnded) {
    service_.server.handle(
        std::string(service::kDemoPath),
        held_.handler(Reply::text(200, std::string(test::answers::kDemoGeneral))));
    bool closedAtOnce = true;
    const auto acted = whileRequestWaits(*window_, [&] {
        // close() refuses while the recognition runs, returning false, and the window stays
        // visible.
        closedAtOnce = window_->close();
        EXPECT_TRUE(window_->isVisible());
    });
    recogniseLocalImage();

    ASSERT_TRUE(*acted);
    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(held_.answered(), 0);
    // Once the click's recognition had ended, the deferred close took effect and hid the window,
    // and no result was saved.
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(resultFiles(), 0);
}

}  // namespace
}  // namespace lumora::testing
