// The capture road on a real X server: the hotkey opens the overlay over a known picture, a drag
// and a double-click capture a region, which is saved as a PNG, sent to the stand-in service and
// recognised into the output box. Run at any scale factor, the file holds the screen's own pixels.

#include <QLabel>
#include <QString>

#include <string>

#include "base/encoding.h"
#include "base/file_io.h"
#include "ocr/general_recognition.h"
#include "ocr/service.h"
#include "x11_fixture.h"

namespace lumora::x11test {
namespace {

class CaptureRoad : public X11WindowTest {
  protected:
    // Presses the hotkey and waits for the overlay; from the script thread.
    void openOverlayByHotkey() {
        ASSERT_TRUE(xdotool({"key", "alt+a"}));
        ASSERT_TRUE(waitFor([this] { return overlayShown(); })) << "Alt+A opened no overlay";
    }
    // Drags the selection from screen pixel (x1, y1) to (x2, y2).
    void drag(int x1, int y1, int x2, int y2) {
        ASSERT_TRUE(
            xdotool({"mousemove", QString::number(x1), QString::number(y1), "mousedown", "1",
                     "mousemove", QString::number((x1 + x2) / 2), QString::number((y1 + y2) / 2),
                     "mousemove", QString::number(x2), QString::number(y2), "mouseup", "1"}));
    }
    void doubleClick(int x, int y) {
        ASSERT_TRUE(xdotool({"mousemove", QString::number(x), QString::number(y), "click",
                             "--repeat", "2", "--delay", "80", "1"}));
    }
    // A left click on the cancel prompt, `x` pixels from its left edge (window pixels).
    void clickPrompt(int x) {
        const QPoint spot = onGui([this, x] {
            const auto* prompt = shownOverlay()->findChild<QLabel*>(QStringLiteral("标签1"));
            return prompt->mapToGlobal(QPoint(x, prompt->height() / 2)) * pixelRatio();
        });
        ASSERT_TRUE(xdotool(
            {"mousemove", QString::number(spot.x()), QString::number(spot.y()), "click", "1"}));
    }
    // On the event loop's thread, as the conditions of waitFor are.
    bool promptShown() const {
        CaptureOverlay* overlay = shownOverlay();
        return overlay && overlay->findChild<QLabel*>(QStringLiteral("标签1"))->isVisible();
    }
    // Opens the overlay, drags the selection of expectCapturedRegion and right-clicks outside it:
    // the cancel prompt asks.
    void selectThenAsk() {
        openOverlayByHotkey();
        drag(750, 500, 950, 600);
        ASSERT_TRUE(xdotool({"mousemove", "300", "300", "click", "3"}));
        ASSERT_TRUE(waitFor([this] { return promptShown(); }));
    }
    bool backToTheWindow() {
        return waitFor([this] { return !window_->openOverlay() && window_->isVisible(); });
    }

    // The capture of the 200 x 100 screen pixels from (750, 500): the file, its pixels, the
    // request that carried it and the recognised lines.
    void expectCapturedRegion() {
        const std::vector<std::filesystem::path> files = captureFiles();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].extension(), ".png");
        const std::string png = test::readRaw(files[0]);
        QImage picture;
        ASSERT_TRUE(picture.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                         static_cast<int>(png.size()), "PNG"))
            << "not a PNG file";
        ASSERT_EQ(picture.size(), QSize(200, 100));
        int wrong = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                const QRgb expected =
                    PatternWindow::colourAt(750 - kPatternLeft + x, 500 - kPatternTop + y);
                wrong += (picture.pixel(x, y) & 0xffffff) != (expected & 0xffffff);
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels differ from the screen's";

        const std::vector<test::RecordedRequest> sent = service_.requestsTo(service::kDemoPath);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].body,
                  demoFileBody(base64Encode(bytesOf(png)), state_.generalEndpointUrl, "false"));
        EXPECT_NE(output().find(test::answers::kGeneralLines), std::string::npos) << output();
        EXPECT_TRUE(window_->isVisible());
    }
};

TEST_F(CaptureRoad, DragAndDoubleClickCaptureTheScreenPixels) {
    // Run once more with the display scaled (see CMakeLists): the scale must have taken.
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    ASSERT_EQ(pixelRatio(), scale);
    CaptureOverlay* firstOverlay = nullptr;
    runScript([&] {
        openOverlayByHotkey();
        firstOverlay = onGui([this] { return window_->openOverlay(); });
        // The window is hidden during the capture: the hotkey opens no second overlay.
        ASSERT_TRUE(xdotool({"key", "alt+a"}));
        settle();
        EXPECT_EQ(onGui([this] { return window_->openOverlay(); }), firstOverlay);
        drag(750, 500, 950, 600);
        doubleClick(850, 550);
        EXPECT_TRUE(backToTheWindow());
    });
    expectCapturedRegion();
}

TEST_F(CaptureRoad, RightClickThenNoStillCapturesTheSelection) {
    runScript([&] {
        selectThenAsk();
        clickPrompt(249);  // over "否"
        ASSERT_TRUE(waitFor([this] { return !promptShown(); }));
        EXPECT_TRUE(onGui([this] { return window_->openOverlay() != nullptr; }));
        doubleClick(850, 550);
        EXPECT_TRUE(backToTheWindow());
    });
    expectCapturedRegion();
}

TEST_F(CaptureRoad, RightClickThenYesSavesNothingAndRestoresTheWindow) {
    runScript([&] {
        selectThenAsk();
        // While the prompt asks, a double-click in the selection is not taken.
        doubleClick(850, 550);
        settle();
        EXPECT_TRUE(onGui([this] { return window_->openOverlay() != nullptr; }));
        clickPrompt(206);  // over "是"
        EXPECT_TRUE(backToTheWindow());
    });
    EXPECT_TRUE(captureFiles().empty());
    EXPECT_EQ(service_.server.requestCount(), 0u);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_FALSE(window_->isMinimized());
}

TEST_F(CaptureRoad, EscapeLeavesTheOverlayWithoutCapturing) {
    runScript([&] {
        openOverlayByHotkey();
        drag(750, 500, 950, 600);
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        EXPECT_TRUE(backToTheWindow());
    });
    EXPECT_TRUE(captureFiles().empty());
    EXPECT_EQ(service_.server.requestCount(), 0u);
}

}  // namespace
}  // namespace lumora::x11test
