// The capture overlay's controls and states, driven with mouse events on the offscreen platform
// over a known frozen screen, at one and at two device pixels per window pixel.

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "capture/capture_overlay.h"

namespace lumora {
namespace {

QImage patternPicture(QSize size, double ratio) {
    // The picture has size × ratio device pixels, and each pixel's colour depends on its position,
    // so a copied region can be matched to where it came from.
    QImage picture(size * ratio, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x % 251, y % 241, (x * 7 + y * 3) % 256));
        }
    }
    // With the ratio set, the picture's logical size equals the screen geometry.
    picture.setDevicePixelRatio(ratio);
    return picture;
}

class OverlayTest : public ::testing::TestWithParam<double> {
  protected:
    OverlayTest() {
        // A non-empty selection and `selecting` set to 1 before construction let the first test
        // check that the overlay clears them.
        state_.selectionRect = {10, 10, 500, 400};
        state_.selecting = 1;
        screen_ = patternPicture(QGuiApplication::primaryScreen()->geometry().size(), ratio());
        overlay_ = std::make_unique<CaptureOverlay>(
            state_, screen_,
            CaptureOverlay::Actions{.capture = [this](const QImage& r) { captured_.push_back(r); },
                                    .cancel = [this] { ++cancels_; }});
        overlay_->show();
    }

    double ratio() const { return GetParam(); }
    // A place in screen pixels as window coordinates.
    QPoint at(int x, int y) const {
        // Truncating division: at ratio 2 the screen pixel (301, 151) becomes window point (150,
        // 75).
        return QPoint(static_cast<int>(x / ratio()), static_cast<int>(y / ratio()));
    }
    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(overlay_.get(), button, {}, p);
    }
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(overlay_.get(), Qt::LeftButton, {}, from);
        // The midpoint move makes the overlay see motion before the final position, as a real drag
        // would.
        QTest::mouseMove(overlay_.get(), (from + to) / 2);
        QTest::mouseMove(overlay_.get(), to);
        QTest::mouseRelease(overlay_.get(), Qt::LeftButton, {}, to);
    }
    void doubleClick(QPoint p) { QTest::mouseDClick(overlay_.get(), Qt::LeftButton, {}, p); }
    template <typename T = QWidget>
    T* control(const char* name) const {
        return overlay_->findChild<T*>(QString::fromUtf8(name));
    }
    std::vector<QFrame*> frameLines() const {
        // Ordered to match frameLinePlaces, which the drag test compares index by index.
        return {control<QFrame>("外形框1"), control<QFrame>("外形框2"), control<QFrame>("外形框3"),
                control<QFrame>("外形框4")};
    }
    // True only if all four lines are visible; a partly shown frame makes both this and
    // frameHidden false.
    bool frameShown() const {
        for (QFrame* line : frameLines()) {
            if (!line->isVisible()) {
                return false;
            }
        }
        return true;
    }
    bool frameHidden() const {
        for (QFrame* line : frameLines()) {
            if (line->isVisible()) {
                return false;
            }
        }
        return true;
    }
    // A left press on the cancel prompt, `x` window pixels from its left edge.
    void pressPrompt(int x) {
        auto* prompt = control<QLabel>("标签1");
        // Vertically centred, so only `x` decides which part of the prompt is hit.
        QTest::mousePress(prompt, Qt::LeftButton, {}, QPoint(x, prompt->height() / 2));
    }

    RecognitionState state_;
    QImage screen_;
    std::vector<QImage> captured_;
    int cancels_ = 0;
    // Declared last so it is destroyed first, before the members its callbacks write to.
    std::unique_ptr<CaptureOverlay> overlay_;
};

// A selection of screen pixels (100, 50) to (300, 150), dragged as the screen's pixel ratio lets.
const ScreenRect kSelection{100, 50, 300, 150};

TEST_P(OverlayTest, OpensWithTheControlsInTheirFormState) {
    // An earlier capture's selection does not carry over into a fresh overlay.
    EXPECT_EQ(state_.selecting, 0);
    EXPECT_TRUE(isEmpty(state_.selectionRect));
    EXPECT_EQ(overlay_->geometry(), QGuiApplication::primaryScreen()->geometry());

    auto* prompt = control<QLabel>("标签1");
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->text(), QStringLiteral("是否取消？  |是|否|"));
    EXPECT_EQ(prompt->size(), QSize(273, 34));
    // The prompt is centred: its corner is half the overlay's size minus half its own 273 × 34.
    EXPECT_EQ(prompt->pos(), QPoint((overlay_->width() - 273) / 2, (overlay_->height() - 34) / 2));
    EXPECT_TRUE(prompt->isHidden());
    EXPECT_TRUE(control("透明标签1")->isHidden());
    auto* timer = overlay_->findChild<QTimer*>(QStringLiteral("时钟1"));
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    // 10 ms while idle; a press shortens it to 1 ms, as DragSelectsAndShowsTheFrame checks.
    EXPECT_EQ(timer->interval(), 10);
    EXPECT_EQ(control("图片框1")->size(), QSize(80, 60));
    for (QFrame* line : frameLines()) {
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->isHidden());
        EXPECT_FALSE(line->isEnabled());
    }
    // Fixed places of the crosshair lines inside the magnifier box, given in its coordinates.
    const std::vector<std::pair<const char*, QRect>> crosshair = {
        {"外形框5", {43, 15, 1, 15}},  {"外形框6", {46, 15, 1, 15}},  {"外形框7", {29, 30, 15, 1}},
        {"外形框8", {29, 33, 15, 1}},  {"外形框9", {43, 33, 1, 15}},  {"外形框10", {46, 33, 1, 15}},
        {"外形框11", {46, 30, 15, 1}}, {"外形框12", {46, 33, 15, 1}},
    };
    for (const auto& [name, place] : crosshair) {
        QWidget* line = control(name);
        ASSERT_TRUE(line) << name;
        EXPECT_EQ(line->parentWidget(), control("图片框1")) << name;
        EXPECT_EQ(line->geometry(), place) << name;
    }
}

TEST_P(OverlayTest, DragSelectsAndShowsTheFrame) {
    // Dragging from the bottom-right to the top-left must still yield the ordered rectangle
    // kSelection.
    const QPoint from = at(300, 150);
    const QPoint to = at(100, 50);
    QTest::mousePress(overlay_.get(), Qt::LeftButton, {}, from);
    auto* timer = overlay_->findChild<QTimer*>(QStringLiteral("时钟1"));
    EXPECT_EQ(timer->interval(), 1);
    EXPECT_EQ(state_.selecting, 1);
    QTest::mouseMove(overlay_.get(), to);
    QTest::mouseRelease(overlay_.get(), Qt::LeftButton, {}, to);

    // Released without a tick since the last move: the selection still ends at the pointer.
    EXPECT_EQ(state_.selectionRect, kSelection);
    EXPECT_EQ(state_.selecting, 0);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(frameShown());
    const auto places = frameLinePlaces(kSelection);
    for (std::size_t i = 0; i < places.size(); ++i) {
        // The screen-pixel places are converted to window pixels; the max with 1 keeps a 1-pixel
        // line at ratio 2 from becoming 0 wide.
        const QRect expected(at(places[i].left, places[i].top),
                             QSize(std::max(1, static_cast<int>(places[i].width / ratio())),
                                   std::max(1, static_cast<int>(places[i].height / ratio()))));
        EXPECT_EQ(frameLines()[i]->geometry(), expected) << "line " << i + 1;
    }
    // QRect from two points includes both corners, hence the bottom-right minus one; at ratio 1
    // that gives 200 × 100.
    EXPECT_EQ(control("透明标签1")->geometry(), QRect(at(100, 50), at(300, 150) - QPoint(1, 1)));
}

TEST_P(OverlayTest, DoubleClickInsideCapturesTheScreenPixelsOfTheSelection) {
    drag(at(100, 50), at(300, 150));
    doubleClick(at(200, 100));
    ASSERT_EQ(captured_.size(), 1u);
    const QImage& region = captured_[0];
    // The region is 200 × 100 screen pixels at both ratios, compared with the same area of the
    // picture after matching formats.
    EXPECT_EQ(region.size(), QSize(200, 100));
    EXPECT_EQ(region.convertToFormat(QImage::Format_RGB32),
              screen_.copy(100, 50, 200, 100).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(overlay_->result(), QDialog::Accepted);
    EXPECT_FALSE(overlay_->isVisible());
    EXPECT_EQ(cancels_, 0);
}

TEST_P(OverlayTest, PressInsideHidesTheFrameAndKeepsTheSelection) {
    drag(at(100, 50), at(300, 150));
    press(at(200, 100));
    EXPECT_TRUE(frameHidden());
    EXPECT_EQ(state_.selectionRect, kSelection);
    EXPECT_EQ(state_.selecting, 0);
    EXPECT_EQ(overlay_->windowTitle(), QStringLiteral("碰撞!"));
}

TEST_P(OverlayTest, DoubleClickOnTheFrameCapturesNothing) {
    drag(at(100, 50), at(300, 150));
    // (100, 100) lies on the selection's left edge, which does not count as inside.
    doubleClick(at(100, 100));
    EXPECT_TRUE(captured_.empty());
    EXPECT_TRUE(overlay_->isVisible());
}

TEST_P(OverlayTest, RightClickThenNoKeepsTheSelectionForACapture) {
    drag(at(100, 50), at(300, 150));
    // A right press outside the selection opens the prompt and a transparent label covering the
    // whole overlay.
    press(at(600, 400), Qt::RightButton);
    EXPECT_TRUE(control("标签1")->isVisible());
    EXPECT_TRUE(control("透明标签1")->isVisible());
    EXPECT_EQ(control("透明标签1")->geometry(), overlay_->rect());

    // While the prompt asks, clicks elsewhere go nowhere.
    QTest::mouseDClick(control("透明标签1"), Qt::LeftButton, {}, at(200, 100));
    EXPECT_TRUE(captured_.empty());
    // The answers sit at fixed offsets within the prompt: 206 for "是", 249 for "否"; other points
    // leave the prompt open.
    pressPrompt(228);  // between the answers
    EXPECT_TRUE(control("标签1")->isVisible());

    pressPrompt(249);  // "否"
    EXPECT_TRUE(control("标签1")->isHidden());
    EXPECT_TRUE(control("透明标签1")->isHidden());
    EXPECT_TRUE(frameHidden());
    EXPECT_EQ(state_.selectionRect, kSelection);
    doubleClick(at(200, 100));
    EXPECT_EQ(captured_.size(), 1u);
    EXPECT_EQ(cancels_, 0);
}

TEST_P(OverlayTest, RightClickThenYesCancels) {
    drag(at(100, 50), at(300, 150));
    press(at(600, 400), Qt::RightButton);
    pressPrompt(206);  // "是"
    EXPECT_EQ(cancels_, 1);
    EXPECT_TRUE(captured_.empty());
    EXPECT_EQ(overlay_->result(), QDialog::Rejected);
    EXPECT_FALSE(overlay_->isVisible());
}

TEST_P(OverlayTest, EscapeCancels) {
    QTest::keyClick(overlay_.get(), Qt::Key_Escape);
    EXPECT_EQ(cancels_, 1);
    EXPECT_FALSE(overlay_->isVisible());
}

TEST_P(OverlayTest, MagnifierEnlargesThePixelsBesideThePointer) {
    QTest::mouseMove(overlay_.get(), at(400, 300));
    overlay_->tick();
    auto* magnifier = control("图片框1");
    EXPECT_TRUE(magnifier->isVisible());
    // The magnifier sits 20 window pixels right of and 80 above the pointer.
    EXPECT_EQ(magnifier->pos(), at(400, 300) + QPoint(20, -80));

    // 26 x 20 screen pixels around the pointer.
    const QImage shown = magnifier->grab().toImage();
    EXPECT_FALSE(shown.isNull());
    // The source rectangle comes from the pointer in screen pixels and the 80 × 60 box size.
    const ScreenRect source =
        magnifierSource(overlay_->pointer().x(), overlay_->pointer().y(), 80, 60);
    EXPECT_EQ(source.right - source.left, 26);
    EXPECT_EQ(source.bottom - source.top, 20);
    EXPECT_EQ(overlay_->captureScreenRect(source).size(), QSize(26, 20));
}

TEST_P(OverlayTest, ScreenRectIsClippedToTheScreen) {
    const QSize screen = screen_.size();
    // Rects are left, top, right, bottom: −10..20 is clipped to 0..20 and −10..30 to 0..30, giving
    // 20 × 30.
    EXPECT_EQ(overlay_->captureScreenRect({-10, -10, 20, 30}).size(), QSize(20, 30));
    EXPECT_EQ(overlay_->captureScreenRect({screen.width() - 5, 0, screen.width() + 50, 10}).size(),
              QSize(5, 10));
    // A zero-width rect, or one starting at the screen's right edge, yields a null image.
    EXPECT_TRUE(overlay_->captureScreenRect({50, 50, 50, 90}).isNull());
    EXPECT_TRUE(overlay_->captureScreenRect({screen.width(), 0, screen.width() + 9, 9}).isNull());
}

INSTANTIATE_TEST_SUITE_P(PixelRatio, OverlayTest, ::testing::Values(1.0, 2.0),
                         [](const auto& info) {
                             // Names the cases Scale1 and Scale2, because gtest parameter names
                             // cannot contain the dot of 1.0.
                             return info.param == 1.0 ? std::string("Scale1")
                                                      : std::string("Scale2");
                         });

}  // namespace
}  // namespace lumora
