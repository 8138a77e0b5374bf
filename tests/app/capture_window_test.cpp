// The main window's side of capture on the offscreen platform: the capture button over a known
// frozen screen, its pre-checks, the captured file and its recognition against a stand-in, and
// the hotkey box with a registrar that records (and can refuse) registrations.

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/file_io.h"
#include "capture/capture_file.h"
#include "capture/capture_overlay.h"
#include "capture/hotkey_notification.h"
#include "net/http_client.h"
#include "ocr/control_names.h"
#include "ocr/general_recognition.h"
#include "ocr/service.h"
#include "support/stand_in_service.h"
#include "window_fixture.h"

namespace lumora::testing {
namespace {

// Builds a frame the size of the primary screen whose colour changes every 10 pixels in each
// direction, so any crop of it can be told apart. For example, pixel (25, 13) lies in block (2, 1)
// and gets red (2*37)%256 = 74, green 59 and blue 90.
QImage knownScreen() {
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            picture.setPixel(x, y, qRgb((x / 10 * 37) % 256, (y / 10 * 59) % 256, 90));
        }
    }
    return picture;
}

// Fixture for capture through the main window. The screen source it installs hands back the fixed
// picture instead of grabbing the real screen, so a saved crop can be compared pixel for pixel.
class CaptureWindow : public StandInWindowTest {
  protected:
    // Starts the window, replaces its screen source and shows it. The source counts grabs and
    // notes whether the window was visible at the moment of the grab, which the hiding tests read
    // back.
    MainWindow& startShown() {
        MainWindow& window = start();
        window.setScreenSource([this] {
            ++grabs_;
            windowShownAtGrab_ = window_->isVisible();
            return screen_;
        });
        window.show();
        return window;
    }

    // Clicks the capture button and, once the overlay is open, lets `act` work on it; an overlay
    // that `act` leaves open is cancelled, so the test never hangs in its loop.
    void captureWith(const std::function<void(CaptureOverlay&)>& act) {
        // A 5 ms poll runs inside the event loop that turns while the click is handled, and finds
        // the overlay once it is open and visible.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (CaptureOverlay* overlay = window_->openOverlay(); overlay && overlay->isVisible()) {
                // The poll is stopped before act runs, so act is called only once even if it
                // processes events itself.
                poll.stop();
                act(*overlay);
                if (overlay->isVisible()) {
                    ADD_FAILURE() << "the overlay stayed open";
                    overlay->reject();
                }
            }
        });
        poll.start();
        window_->findChild<QAbstractButton*>(q(control::kCaptureButton))->click();
    }

    // Selects from (100, 50) to (300, 150), a 200 by 100 rectangle at (100, 50), then
    // double-clicks inside it to accept. The first test compares the saved file with exactly that
    // crop of the known screen.
    static void dragAndDoubleClick(CaptureOverlay& overlay) {
        QTest::mousePress(&overlay, Qt::LeftButton, {}, QPoint(100, 50));
        QTest::mouseMove(&overlay, QPoint(300, 150));
        QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(300, 150));
        QTest::mouseDClick(&overlay, Qt::LeftButton, {}, QPoint(200, 100));
    }

    // Lists whatever is in the capture folder under the run directory. The error-code overload
    // makes a missing folder, or one that is a file, give an empty list instead of throwing.
    std::vector<std::filesystem::path> captureFiles() const {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(
                 runDirectory_ / pathFromUtf8(kCaptureFolderName), error)) {
            files.push_back(entry.path());
        }
        return files;
    }

    // Sends one key press with its modifiers to the hotkey edit, which turns the press into a
    // combination text.
    void typeInHotkeyBox(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(window_->findChild<QLineEdit*>(q(control::kHotkeyEdit)), key, modifiers);
    }

    // Built for each fixture from the primary screen's size, so it matches whatever size the
    // offscreen screen reports.
    QImage screen_ = knownScreen();
    int grabs_ = 0;
    bool windowShownAtGrab_ = true;
};

TEST_F(CaptureWindow, CaptureButtonSavesAPngAndRecognisesIt) {
    MainWindow& window = startShown();
    bool hiddenWhileOpen = false;
    captureWith([&](CaptureOverlay& overlay) {
        // Read while the overlay is open: the window must already be hidden while the user
        // selects.
        hiddenWhileOpen = !window.isVisible();
        dragAndDoubleClick(overlay);
    });

    EXPECT_TRUE(hiddenWhileOpen);
    EXPECT_FALSE(windowShownAtGrab_) << "the window is part of the frozen screen";
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.openOverlay(), nullptr);
    const std::vector<std::filesystem::path> files = captureFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string png = test::readRaw(files[0]);
    QImage saved;
    // The file must decode as PNG. Converting it to RGB32 before the comparison removes any format
    // difference introduced by the decoder, so only pixel values count.
    ASSERT_TRUE(saved.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                   static_cast<int>(png.size()), "PNG"));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), screen_.copy(100, 50, 200, 100));
    // The name is the Unix time in seconds.
    EXPECT_EQ(files[0].stem().string().size(), 10u);

    // Exactly one recognition request is expected. It carries the base64 of the very bytes written
    // to disk, along with the state's general endpoint URL.
    const auto sent = service_.requestsTo(service::kDemoPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body,
              demoFileBody(base64Encode(bytesOf(png)), state_.generalEndpointUrl, "false"));
    // The answer's lines must reach the output box, and the state must remember the captured
    // file's path as its image.
    EXPECT_NE(window.text(control::kOutputBox).find(test::answers::kGeneralLines),
              std::string::npos);
    EXPECT_EQ(state_.imagePath, utf8FromPath(files[0]));
}

TEST_F(CaptureWindow, WithHidingOffTheWindowStaysAndIsPhotographed) {
    MainWindow& window = startShown();
    // With the hide box unchecked, the window stays visible both while the overlay is open and at
    // the grab, so it appears in the frozen picture.
    window.setChecked(control::kHideOnCaptureBox, false);
    bool shownWhileOpen = false;
    captureWith([&](CaptureOverlay& overlay) {
        shownWhileOpen = window.isVisible();
        overlay.reject();
    });
    EXPECT_TRUE(shownWhileOpen);
    EXPECT_TRUE(windowShownAtGrab_);
}

TEST_F(CaptureWindow, AnEmptyResultStillBringsTheWindowBack) {
    // The service answers with an empty result. The window must still come back, and the capture
    // file must still be written.
    service_.server.answer(std::string(service::kDemoPath), 200, test::answers::demoResult({}));
    MainWindow& window = startShown();
    captureWith(dragAndDoubleClick);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(captureFiles().size(), 1u);
}

TEST_F(CaptureWindow, ACaptureFolderThatIsAFileStaysAsItWasAndNoImageIsSent) {
    // A plain file sits where the capture folder should go, so the folder cannot be created there.
    const std::filesystem::path folder = runDirectory_ / pathFromUtf8(kCaptureFolderName);
    std::ofstream(folder, std::ios::binary) << "old";
    MainWindow& window = startShown();
    captureWith(dragAndDoubleClick);

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(test::readRaw(folder), "old");
    // The capture could not be kept: the recognition sends no picture and says nothing of one.
    const auto sent = service_.requestsTo(service::kDemoPath);
    ASSERT_EQ(sent.size(), 1u);
    // The request still goes out, but with an empty image field.
    EXPECT_EQ(sent[0].body, demoFileBody("", state_.generalEndpointUrl, "false"));
    // No entry whose name starts with .lumora- may be left in the run directory after the failed
    // save.
    for (const auto& entry : std::filesystem::directory_iterator(runDirectory_)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".lumora-")) << entry.path();
    }
}

TEST_F(CaptureWindow, CancelSavesNothingAndRestoresTheWindow) {
    MainWindow& window = startShown();
    // Rejecting at once leaves no file and sends no request. The window is shown again and is not
    // minimised.
    captureWith([](CaptureOverlay& overlay) { overlay.reject(); });
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(captureFiles().empty());
    EXPECT_EQ(service_.server.requestCount(), 0u);
}

TEST_F(CaptureWindow, NoOverlayWithoutAVariantOrWhileTheWindowIsHidden) {
    MainWindow& window = startShown();
    // With no variant checked, the pre-check shows a message, answered here with OK, and no grab
    // happens.
    window.setChecked(control::kStandardBox, false);
    dialogs::presetMessageAnswers({kMessageOk});
    window.startCapture();
    EXPECT_EQ(grabs_, 0);

    window.setChecked(control::kStandardBox, true);
    // A hidden window also refuses to capture, and the call leaves it hidden.
    window.hide();
    window.startCapture();
    EXPECT_EQ(grabs_, 0);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CaptureWindow, HotkeyPressStartsACapture) {
    startShown();
    bool opened = false;
    captureWith([&](CaptureOverlay& overlay) {
        opened = true;
        overlay.reject();
    });
    ASSERT_TRUE(opened);
    // The same through the hidden label the hotkey's presses are posted to.
    opened = false;
    // Unlike the helper's poll, this one does not check visibility; it rejects any overlay it
    // finds.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (CaptureOverlay* overlay = window_->openOverlay()) {
            opened = true;
            overlay->reject();
        }
    });
    poll.start(5);
    QCoreApplication::postEvent(window_->findChild<QObject*>(q(control::kHotkeyFeedbackLabel)),
                                new QEvent(hotkeyPressedEventType()));
    // Posting returns at once, so qWaitFor spins the event loop for up to 5 seconds until the poll
    // has seen the overlay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }, 5000));
}

TEST_F(CaptureWindow, HotkeyBoxRegistersTheNewCombination) {
    MainWindow& window = startShown();
    const std::string before = window.text(control::kOutputBox);
    typeInHotkeyBox(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(window.text(control::kHotkeyEdit), "Ctrl + Q");
    // The expectations tie id 41 to the Alt+A registered at start, which is released, and 42 to
    // Ctrl+Q. The output gains exactly one success line.
    EXPECT_EQ(hotkeys_.registered,
              (std::vector<std::pair<int, int>>{{kHotkeyAlt, 'A'}, {kHotkeyCtrl, 'Q'}}));
    EXPECT_EQ(hotkeys_.unregistered, std::vector<int>{41});
    EXPECT_EQ(state_.hotkeyId, 42);
    EXPECT_EQ(window.text(control::kOutputBox), before + "更改热键Ctrl + Q成功\r\n");

    // Shift alone is refused and changes nothing.
    typeInHotkeyBox(Qt::Key_Q, Qt::ShiftModifier);
    // A Shift-only combination clears the edit and registers nothing, so the id stays 42.
    EXPECT_EQ(window.text(control::kHotkeyEdit), "");
    EXPECT_EQ(hotkeys_.registered.size(), 2u);
    EXPECT_EQ(state_.hotkeyId, 42);
}

TEST_F(CaptureWindow, RefusedCombinationKeepsTheOneThatWorked) {
    hotkeys_.refused = {{kHotkeyCtrl, 'W'}};
    MainWindow& window = startShown();
    const std::string before = window.text(control::kOutputBox);
    typeInHotkeyBox(Qt::Key_W, Qt::ControlModifier);

    EXPECT_EQ(window.text(control::kHotkeyEdit), "Alt+A");
    EXPECT_EQ(window.text(control::kOutputBox),
              before + "更改热键Ctrl + W失败：这个组合已被其他程序占用，快捷键仍是Alt+A\r\n");
    // The refused Ctrl+W is followed by registering Alt+A again, which is the third registration,
    // and the id becomes 43. The edit shows the old combination again.
    EXPECT_EQ(hotkeys_.registered, (std::vector<std::pair<int, int>>{
                                       {kHotkeyAlt, 'A'}, {kHotkeyCtrl, 'W'}, {kHotkeyAlt, 'A'}}));
    EXPECT_EQ(state_.hotkeyId, 43);
}

TEST_F(CaptureWindow, OutsideX11TheSystemHotkeyIsReportedOnce) {
    // The offscreen platform is not an X11 desktop: the system registrar refuses and says why.
    const std::unique_ptr<HotkeyRegistrar> system = createSystemHotkeyRegistrar();
    // Uses the system registrar instead of the recording one.
    MainWindow& window = start(wideLayout(), *system);
    const std::string reason = system->unavailableReason();
    ASSERT_FALSE(reason.empty());
    const std::string output = window.text(control::kOutputBox);
    // The reason must end the output.
    EXPECT_EQ(output.substr(output.size() - reason.size()), reason);
    // find returns the first occurrence, so a first match at the tail position means the reason
    // appears exactly once.
    EXPECT_EQ(output.find(reason), output.size() - reason.size());
    // No hotkey id is stored, and the state stays at 0.
    EXPECT_EQ(state_.hotkeyId, 0);
    // The window is destroyed here, while the local registrar it was started with still exists.
    window_.reset();
}

}  // namespace
}  // namespace lumora::testing
