/*
 * Builds the X11 fixture: the constructor starts the real main window with the system hotkey
 * registrar, then maps a pattern window over it and syncs with the X server so both are exposed
 * before a test body runs. The helpers serve the script thread and read window state on the event
 * loop's thread through onGui and waitFor.
 */
#include "x11_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <algorithm>

#include "base/file_io.h"
#include "capture/capture_file.h"
#include "ocr/control_names.h"
#include "ocr/service.h"

namespace lumora::x11test {

X11WindowTest::X11WindowTest() {
    systemHotkeys_ = createSystemHotkeyRegistrar();
    MainWindow& window = start(wideLayout(), *systemHotkeys_);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Shown after the main window, so without a window manager it lies on top of it.
    pattern_ = std::make_unique<PatternWindow>(kPatternLeft, kPatternTop, 400, 300, pixelRatio());
    pattern_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(pattern_.get()));
    QGuiApplication::sync();
    QCoreApplication::processEvents();
}

// Teardown reverses construction, so the window, started with *systemHotkeys_, goes before the
// registrar.
X11WindowTest::~X11WindowTest() {
    pattern_.reset();
    window_.reset();
    systemHotkeys_.reset();
}

CaptureOverlay* X11WindowTest::shownOverlay() const {
    CaptureOverlay* overlay = window_ ? window_->openOverlay() : nullptr;
    // An overlay that exists but whose native window is not yet exposed counts as not shown.
    if (overlay && overlay->windowHandle() && overlay->windowHandle()->isExposed()) {
        return overlay;
    }
    return nullptr;
}

double X11WindowTest::pixelRatio() const {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

bool X11WindowTest::opensOverlay(const char* keys) {
    if (!xdotool({"key", keys})) {
        return false;
    }
    settle();
    // A capture under way hides the window first, then opens the overlay.
    if (!onGui([this] { return window_->openOverlay() || !window_->isVisible(); })) {
        return false;
    }
    EXPECT_TRUE(waitFor([this] { return overlayShown(); }));
    EXPECT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitFor([this] { return !window_->openOverlay() && window_->isVisible(); }));
    return true;
}

void X11WindowTest::focusHotkeyBox() {
    auto* box = window_->findChild<QLineEdit*>(testing::q(control::kHotkeyEdit));
    ASSERT_TRUE(box);
    // Activation and focus are requested again on every poll until both hold together.
    const bool focused = waitFor([&] {
        window_->activateWindow();
        box->setFocus();
        return QApplication::focusWidget() == box && window_->isActiveWindow();
    });
    ASSERT_TRUE(focused) << "the hotkey box did not get the keyboard focus";
}

std::string X11WindowTest::output() const {
    return window_->text(control::kOutputBox);
}

std::vector<std::filesystem::path> X11WindowTest::captureFiles() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error_code form, a missing folder gives an empty list instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(
             runDirectory_ / pathFromUtf8(kCaptureFolderName), error)) {
        files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the list stable, e.g. for taking the newest
    // name.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace lumora::x11test
