#pragma once

#include <array>

#include "ocr/recognition_state.h"

namespace lumora {

// The capture overlay's arithmetic, in screen pixels. A selection is the half-open area
// left <= x < right, top <= y < bottom.

inline bool isEmpty(const ScreenRect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

inline bool operator==(const ScreenRect& a, const ScreenRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A control's place: left, top, width, height.
struct ControlPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ControlPlace&, const ControlPlace&) = default;
};

// The rectangle between the drag's start point and the pointer, whichever way the drag went.
ScreenRect normalizedSelection(int startX, int startY, int pointerX, int pointerY);

// The pointer lies strictly inside: a point on the frame is not inside.
bool pointerInside(const ScreenRect& selection, int pointerX, int pointerY);

// The four frame lines around a selection: top, left, bottom and right edge, each one pixel wide.
std::array<ControlPlace, 4> frameLinePlaces(const ScreenRect& selection);

// The part of the screen the magnifier enlarges: a third of the box's size around the pointer,
// computed in floating point and truncated toward zero (26 x 20 for the 80 x 60 box).
ScreenRect magnifierSource(int pointerX, int pointerY, int boxWidth, int boxHeight);

// Where the magnifier box sits beside the pointer.
inline constexpr int kMagnifierOffsetX = 20;
inline constexpr int kMagnifierOffsetY = -80;

// Clipped to a screen of the given size; a rectangle left empty becomes {0, 0, 0, 0}.
ScreenRect clipToScreen(const ScreenRect& rect, int screenWidth, int screenHeight);

}  // namespace lumora
