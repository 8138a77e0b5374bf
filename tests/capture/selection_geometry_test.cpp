// The overlay's arithmetic in screen pixels: selections, frame lines, the magnifier's source and
// clipping to the screen.

#include <gtest/gtest.h>

#include <ostream>

#include "capture/selection_geometry.h"

namespace lumora {

// GoogleTest calls a PrintTo overload it can find for the type when a comparison fails, so a
// failing EXPECT_EQ on ScreenRect shows the edges as {left, top, right, bottom} instead of raw
// bytes.
void PrintTo(const ScreenRect& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
// Same for ControlPlace, printed as its corner and then width x height, so the top frame line
// below reads {100, 50, 200 x 1}.
void PrintTo(const ControlPlace& p, std::ostream* os) {
    *os << "{" << p.left << ", " << p.top << ", " << p.width << " x " << p.height << "}";
}

namespace {

// One drag from its start point to its end point. Every case uses the corners (100, 50) and (300,
// 150), only in a different order.
struct DragCase {
    const char* name;
    int startX, startY, endX, endY;
};

class DragDirection : public ::testing::TestWithParam<DragCase> {};

// Whichever corner the drag begins at, left and top must come out as the smaller coordinates and
// right and bottom as the larger.
TEST_P(DragDirection, GivesTheSameSelection) {
    const DragCase& c = GetParam();
    EXPECT_EQ(normalizedSelection(c.startX, c.startY, c.endX, c.endY),
              (ScreenRect{100, 50, 300, 150}));
}

// The name generator makes each case's name part of the test's name, so a failure names the drag
// direction.
INSTANTIATE_TEST_SUITE_P(Drags, DragDirection,
                         ::testing::Values(DragCase{"TopLeftToBottomRight", 100, 50, 300, 150},
                                           DragCase{"BottomRightToTopLeft", 300, 150, 100, 50},
                                           DragCase{"TopRightToBottomLeft", 300, 50, 100, 150},
                                           DragCase{"BottomLeftToTopRight", 100, 150, 300, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameLines, EdgesOfTheSelectionOnePixelWide) {
    // The selection is 200 wide (300 − 100) and 100 high (150 − 50). The horizontal lines take
    // that width and the vertical lines that height, and they come in the order top, left, bottom,
    // right.
    const auto lines = frameLinePlaces({100, 50, 300, 150});
    EXPECT_EQ(lines[0], (ControlPlace{100, 50, 200, 1}));   // top
    EXPECT_EQ(lines[1], (ControlPlace{100, 50, 1, 100}));   // left
    EXPECT_EQ(lines[2], (ControlPlace{100, 150, 200, 1}));  // bottom, just below the selection
    EXPECT_EQ(lines[3], (ControlPlace{300, 50, 1, 100}));   // right, just beside it
}

struct PointCase {
    const char* name;
    int x, y;
    bool inside;
};

class PointerInSelection : public ::testing::TestWithParam<PointCase> {};

// The selection's own edge coordinates count as outside: x = 100 or 300 and y = 50 or 150 all
// fail, while 101, 51 already passes.
TEST_P(PointerInSelection, OnlyStrictlyInsideCounts) {
    const PointCase& c = GetParam();
    EXPECT_EQ(pointerInside({100, 50, 300, 150}, c.x, c.y), c.inside);
}

INSTANTIATE_TEST_SUITE_P(Points, PointerInSelection,
                         ::testing::Values(PointCase{"JustInside", 101, 51, true},
                                           PointCase{"Middle", 200, 100, true},
                                           PointCase{"OnLeftEdge", 100, 100, false},
                                           PointCase{"OnTopEdge", 200, 50, false},
                                           PointCase{"OnRightEdge", 300, 100, false},
                                           PointCase{"OnBottomEdge", 200, 150, false},
                                           PointCase{"Outside", 20, 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PointerInSelection, NothingIsInsideAnEmptySelection) {
    // A default ScreenRect and one with left equal to right have no area, so not even their corner
    // or edge counts as inside.
    EXPECT_FALSE(pointerInside({}, 0, 0));
    EXPECT_FALSE(pointerInside({100, 50, 100, 150}, 100, 100));
}

TEST(MagnifierSource, AThirdOfTheBoxAroundThePointerTruncatedTowardZero) {
    // The expected box is 26 by 20, a third of 80 by 60 cut to whole pixels. Its top-left corner
    // (86, 90) lies a sixth of the box (13.33 and 10) from the pointer, cut to whole pixels.
    EXPECT_EQ(magnifierSource(100, 100, 80, 60), (ScreenRect{86, 90, 112, 110}));
    // Left of the screen the left edge truncates toward zero, not down.
    EXPECT_EQ(magnifierSource(0, 0, 80, 60), (ScreenRect{-13, -10, 13, 10}));
}

struct ClipCase {
    const char* name;
    ScreenRect rect;
    ScreenRect clipped;
};

class ClipToScreen : public ::testing::TestWithParam<ClipCase> {};

// Edges are clamped to 0..1280 and 0..800. A result with no area left, or an input whose left is
// not below its right, comes back as the empty rect {}.
TEST_P(ClipToScreen, KeepsWhatLiesOnTheScreen) {
    EXPECT_EQ(clipToScreen(GetParam().rect, 1280, 800), GetParam().clipped);
}

INSTANTIATE_TEST_SUITE_P(
    Rects, ClipToScreen,
    ::testing::Values(ClipCase{"Inside", {10, 20, 30, 40}, {10, 20, 30, 40}},
                      ClipCase{"LeftAndTopOutside", {-10, -5, 50, 40}, {0, 0, 50, 40}},
                      ClipCase{
                          "RightAndBottomOutside", {1200, 700, 1400, 900}, {1200, 700, 1280, 800}},
                      ClipCase{"WhollyOutside", {1300, 0, 1400, 10}, {}},
                      ClipCase{"Empty", {50, 50, 50, 80}, {}},
                      ClipCase{"Inverted", {60, 50, 50, 80}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora
